// The entropy-coded bytes of a JPEG scan: bits gathered most significant first into a 64-bit
// word and written eight bytes at a time, with a 0x00 stuffed after every 0xFF byte so that no
// marker can be read inside the data. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class JpegBitWriter {
  public:
    // Bits are appended to `out` after what it holds.
    explicit JpegBitWriter(std::vector<std::uint8_t>& out) : out_(out), used_(out.size()) {}
    JpegBitWriter(const JpegBitWriter&) = delete;
    JpegBitWriter& operator=(const JpegBitWriter&) = delete;

    // Makes room for `bytes` more bytes of output (stuffing included) before the next Put calls,
    // so that they need not check. A block of coefficients needs at most 64 codes of 27 bits.
    void Reserve(std::size_t bytes) {
        if (out_.size() - used_ < bytes + 16)
            out_.resize(used_ + (bytes + 16) * 2 + out_.size() / 2);
    }

    // The low `count` bits of `bits` (1..32; the bits above them must be 0). The room must have
    // been reserved.
    void Put(std::uint32_t bits, int count) {
        if (count < free_) {
            word_ = word_ << count | bits;
            free_ -= count;
            return;
        }
        const int rest = count - free_;  // the bits that do not fit into this word
        word_ = word_ << free_ | static_cast<std::uint64_t>(bits) >> rest;
        WriteWord(word_);
        word_ = bits;  // the bits already written are shifted out before the next word goes
        free_ = 64 - rest;
    }

    // Pads the last byte with 1 bits, writes what is left and trims the output to its bytes.
    void Finish() {
        const int pad = (64 - free_) % 8 == 0 ? 0 : 8 - (64 - free_) % 8;
        if (pad != 0) Put((1u << pad) - 1, pad);
        Reserve(16);
        const int usedBits = 64 - free_;
        for (int shift = usedBits - 8; shift >= 0; shift -= 8) {
            WriteByte(static_cast<std::uint8_t>(word_ >> shift));
        }
        word_ = 0;
        free_ = 64;
        out_.resize(used_);
    }

  private:
    void WriteByte(std::uint8_t byte) {
        out_[used_++] = byte;
        if (byte == 0xFF) out_[used_++] = 0;
    }

    void WriteWord(std::uint64_t word) {
        // A byte of 0xFF in the word is a zero byte of its complement.
        const std::uint64_t inverted = ~word;
        const bool hasFF =
            ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
        if (!hasFF) {
            const std::uint64_t bigEndian = __builtin_bswap64(word);
            std::memcpy(out_.data() + used_, &bigEndian, 8);
            used_ += 8;
            return;
        }
        for (int shift = 56; shift >= 0; shift -= 8)
            WriteByte(static_cast<std::uint8_t>(word >> shift));
    }

    std::vector<std::uint8_t>& out_;
    std::size_t used_;  // the bytes of out_ written so far; out_ is larger while bits are put
    std::uint64_t word_ = 0;
    int free_ = 64;  // the bits of word_ not yet holding output
};
