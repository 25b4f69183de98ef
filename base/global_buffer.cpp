#include "base/global_buffer.h"

#include <cstring>
#include <new>
#include <utility>

GlobalBuffer::~GlobalBuffer() { Free(); }

void GlobalBuffer::Free() {
    if (stream_) {
        stream_.reset();
        // The stream of a buffer opened empty freed the block with it.
        if (streamFreesBlock_) memoryBlock_.release();
    }
    memoryBlock_.reset();
    streamFreesBlock_ = false;
}

IStream* GlobalBuffer::Open() {
    Free();
    GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, 0));
    if (!block) return nullptr;
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(block.get(), TRUE, stream.put())) || !stream) return nullptr;
    memoryBlock_ = std::move(block);
    stream_ = std::move(stream);
    streamFreesBlock_ = true;
    return stream_.get();
}

IStream* GlobalBuffer::Open(const std::vector<std::uint8_t>& data) {
    Free();
    GlobalMemory block(GlobalAlloc(GMEM_FIXED, data.size()));
    if (!block) return nullptr;
    if (!data.empty()) {
        void* bytes = GlobalLock(block.get());
        if (bytes == nullptr) return nullptr;
        std::memcpy(bytes, data.data(), data.size());
        GlobalUnlock(block.get());
    }
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(block.get(), FALSE, stream.put())) || !stream) return nullptr;
    memoryBlock_ = std::move(block);
    stream_ = std::move(stream);
    streamFreesBlock_ = false;
    // The system may give a block larger than asked (a block for no bytes has one byte here): the
    // stream, and with it the block, is cut to the data's length, so no stray byte is read.
    if (Size() != data.size()) {
        ULARGE_INTEGER length;
        length.QuadPart = data.size();
        stream_->SetSize(length);
        // Resizing may have given the stream another handle for the block.
        HGLOBAL resized = nullptr;
        if (SUCCEEDED(GetHGlobalFromStream(stream_.get(), &resized)) && resized != nullptr &&
            resized != memoryBlock_.get()) {
            memoryBlock_.release();  // resizing freed the old handle
            memoryBlock_.reset(resized);
        }
    }
    return stream_.get();
}

std::size_t GlobalBuffer::Size() const { return memoryBlock_ ? GlobalSize(memoryBlock_.get()) : 0; }

std::vector<std::uint8_t> GlobalBuffer::GetBytes() const {
    const std::size_t size = Size();
    if (size == 0) return {};
    std::vector<std::uint8_t> copy;
    try {
        copy.resize(size);
    } catch (const std::bad_alloc&) {
        return {};  // a block too large to copy gives no bytes rather than an exception
    }
    const void* bytes = GlobalLock(memoryBlock_.get());
    if (bytes == nullptr) return {};
    std::memcpy(copy.data(), bytes, size);
    GlobalUnlock(memoryBlock_.get());
    return copy;
}
