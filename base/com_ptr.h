// Owner of one COM interface pointer: the reference it holds is released once when it is reset or
// destroyed; moved, never copied. The verbs are UniqueHandle's (release() gives the reference up
// without releasing it; the interface's own ->Release() is not an owner verb).
#pragma once

#include "base/unique_handle.h"

namespace com_close {

template <typename Interface>
void ReleaseReference(Interface* pointer) noexcept {
    pointer->Release();
}

}  // namespace com_close

// Constructed from a pointer, it takes over a reference the caller already holds.
template <typename Interface>
using ComPtr = UniqueHandle<Interface*, &com_close::ReleaseReference<Interface>>;
