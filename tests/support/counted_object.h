// A COM object of the tests' own that counts its references, to show that an owner adds and
// releases them exactly once.
#pragma once

#include <windows.h>

namespace testing_support {

class CountedObject : public IUnknown {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

}  // namespace testing_support
