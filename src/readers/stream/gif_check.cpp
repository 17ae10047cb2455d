// SPDX-License-Identifier: Apache-2.0
// GIF: the check of the whole file. The header and logical screen, then
// block by block to the trailer: each image descriptor against the screen,
// each extension's fixed block by its label, and every chain of sub-blocks
// walked by its sizes to its terminator. LZW data is not decoded.
#include <string>

#include "readers/readers.h"
#include "readers/stream/gif_layout.h"
#include "readers/stream/gif_sub_blocks.h"
#include "shell/check.h"
#include "shell/format.h"
#include "shell/primitives.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using check::Id;
using check::Severity;

using gif::ColourTableSize;
using gif::kDescriptorSize;
using gif::kHeaderSize;

// The extensions whose first sub-block has a size of its own.
struct FixedBlock {
    uint8_t label;
    std::string_view name;
    int size;  // 0: any
};
constexpr FixedBlock kExtensions[] = {
    {gif::kPlainTextLabel, "plain text extension", 12},
    {gif::kControlLabel, "graphic control extension", 4},
    {gif::kCommentLabel, "comment extension", 0},
    {gif::kApplicationLabel, "application extension", 11},
};

const FixedBlock* FindExtension(uint8_t label) {
    for (const FixedBlock& e : kExtensions)
        if (e.label == label) return &e;
    return nullptr;
}

struct Screen {
    int width = 0;
    int height = 0;
    bool globalTable = false;
    int images = 0;
};

// Sub-blocks from the position to their zero terminator, passed over by
// their sizes; `what` says whose they are. False when the file ends first.
bool CheckSubBlocks(check::CheckState& c, const std::string& what, RegionName name) {
    const SubBlockChain chain = WalkSubBlocks(c.File());
    if (!chain.whole) {
        c.Add(Id::Truncated,
              what + " runs past the end of the file: a sub-block of " + check::Bytes(chain.lastSize) + " at " +
                  check::At(chain.lastAt) + ", and the terminator after it, expected",
              Span{chain.lastAt, 1 + chain.lastSize + 1});
        c.Claim({chain.start, c.Length() - chain.start}, name);
        return false;
    }
    c.Claim({chain.start, chain.lastAt + 1 - chain.start}, name);
    return true;
}

bool CheckImage(check::CheckState& c, Screen& screen, int64_t at) {
    ++screen.images;
    const std::string what = "image " + check::Thousands(screen.images);
    if (!c.Need("the descriptor of " + what, at, 1 + kDescriptorSize)) return false;
    const auto d = ReadRecord<kDescriptorSize>(c.s);
    const auto left = d.u16(0), top = d.u16(2), width = d.u16(4), height = d.u16(6);
    const auto flags = d.u8(gif::kDescriptorFlagsAt);
    if (width == 0 || height == 0)
        c.Add(Id::BadValue, what + " is " + check::Thousands(width) + " by " + check::Thousands(height) + " pixels",
              Span{width.span.offset, 4});
    else if (left + width > screen.width || top + height > screen.height)
        c.Add(Id::BadValue,
              what + " (" + check::Thousands(width) + " by " + check::Thousands(height) + " at " +
                  check::Thousands(left) + "," + check::Thousands(top) + ") reaches beyond the logical screen of " +
                  check::Thousands(screen.width) + " by " + check::Thousands(screen.height),
              Span{left.span.offset, 8});
    BinaryFile& f = c.File();
    if (flags & gif::kColourTable) {
        if (!c.Need("the local colour table of " + what, f.Offset(), ColourTableSize(flags))) return false;
        f.Skip(ColourTableSize(flags), "Local color map");
    } else if (!screen.globalTable) {
        c.Add(Id::Unusual, what + " has no colour table, local or global", flags.span);
    }
    const auto codeSize = GetByteField(c.s);
    if (f.Eof()) {
        c.Add(Id::Truncated, what + " ends before its LZW minimum code size", Span{codeSize.span.offset, 2});
        return false;
    }
    // Decoders start at one bit more than this and stop at 12, so beyond 11 nothing can be coded.
    if (codeSize > 11)
        c.Add(Id::BadData, "the LZW minimum code size of " + what + " is " + check::Thousands(codeSize) + ": no code fits",
              codeSize.span);
    else if (codeSize < 2 || codeSize > 8)
        c.Add(Id::BadValue,
              "the LZW minimum code size of " + what + " is " + check::Thousands(codeSize) + ", outside 2..8",
              codeSize.span);
    return CheckSubBlocks(c, "the image data of " + what, "Image data");
}

bool CheckExtension(check::CheckState& c, int64_t at) {
    BinaryFile& f = c.File();
    const auto label = GetByteField(c.s);
    const FixedBlock* known = FindExtension(label);
    const std::string what = known ? "the " + std::string(known->name) + " at " + check::At(at)
                                   : "the extension with label " + check::Thousands(label) + " at " + check::At(at);
    if (!known)
        c.Add(Id::UnknownStructure, "an extension with the label 0x" + Hex(label.value) + ", which GIF does not define",
              Span{at, 2});
    if (known && known->size > 0) {
        const int64_t sizeAt = f.Offset();
        const int size = f.GetByte();
        if (!f.Eof() && size != known->size)
            c.Add(Id::LengthMismatch,
                  "the " + std::string(known->name) + "'s block is " + check::Bytes(size) + ", not " +
                      check::Thousands(known->size),
                  Span{sizeAt, 1});
        f.Seek(sizeAt + 1);
    }
    return CheckSubBlocks(c, what, "Extension");
}

}  // namespace

void GifCheck(check::CheckState& c) {
    BinaryFile& f = c.File();
    f.Seek(1);
    if (!c.Need("the header and logical screen descriptor", 0, kHeaderSize)) return;
    const auto h = ReadRecord<kHeaderSize>(c.s);
    const auto signature = h.text(0, 6);
    if (!signature.value.starts_with(gif::kSignature)) {
        c.Add(Id::MissingStructure, "the file does not begin with the signature GIF", signature.span);
        return;
    }
    const std::string version = signature.value.substr(gif::kSignature.size());
    if (version != gif::kVersion87 && version != gif::kVersion89)
        c.Add(Id::BadValue, "the version " + FileText(version) + ", neither 87a nor 89a", Span{3, 3});
    const auto flags = h.u8(gif::kScreenFlagsAt);
    Screen screen{h.u16(gif::kWidthAt), h.u16(gif::kHeightAt), (flags & gif::kColourTable) != 0};
    if (screen.globalTable) {
        if (!c.Need("the global colour table", kHeaderSize, ColourTableSize(flags))) return;
        f.Skip(ColourTableSize(flags), "Global color map");
    }
    for (;;) {  // each block moves the position forward; the trailer or the end of the file ends it
        const int64_t at = f.Offset();
        const uint8_t introducer = f.GetByte();
        if (f.Eof()) {
            c.Add(Id::Truncated, "the file ends before the trailer 0x3B", Span{at, 1});
            return;
        }
        if (introducer == gif::kTrailer) break;
        if (introducer == gif::kImageIntroducer) {
            if (!CheckImage(c, screen, at)) return;
        } else if (introducer == gif::kExtensionIntroducer) {
            if (!CheckExtension(c, at)) return;
        } else {
            // Without a block's size its end cannot be known.
            c.Add(Id::BadData, "the byte 0x" + Hex(introducer) + " where a block or the trailer should begin",
                  Span{at, 1});
            return;
        }
    }
    if (screen.images == 0) c.Add(Id::Unusual, "the file holds no image", Span{f.Offset() - 1, 1});
    c.EndsAt(f.Offset());
}

}  // namespace quorvane
