// SPDX-License-Identifier: Apache-2.0
// GIF: the header and logical screen, then a scan of the whole file for block
// introducers. Every "," starts an image block and every "!" an extension,
// wherever it stands; everything else is passed over.
#include <array>
#include <cstring>
#include <string>

#include "readers/readers.h"
#include "readers/stream/gif_layout.h"
#include "readers/stream/gif_sub_blocks.h"
#include "shell/format.h"
#include "shell/primitives.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using gif::kApplicationLabel;
using gif::kCommentLabel;
using gif::kControlLabel;
using gif::kExtensionIntroducer;
using gif::kImageIntroducer;
using gif::kPlainTextLabel;

constexpr std::array<std::string_view, 8> kDisposal = {
    "No disposal specified",      "Do not dispose",             "Dispose to background color",
    "Dispose to previous graphic", "Unknown disposal procedure", "Unknown disposal procedure",
    "Unknown disposal procedure", "Unknown disposal procedure",
};

std::string YesNo(bool flag) { return flag ? "Yes" : "No"; }

// Colour tables, 3 * 2^(code+1) bytes, are passed over.
void PassOverColorTable(BinaryFile& f, int code, RegionName name) { f.Skip(gif::ColourTableSize(code), name); }

// One sub-block of `size` data bytes, read in one piece. Returns false when a
// byte is 0 or lies past the end: the position is then just after that byte,
// and only the bytes before it are added to `gathered`, with where they sit.
bool TakeSubBlock(BinaryFile& f, int size, SpannedText* gathered) {
    std::array<char, 255> data;
    const int64_t start = f.Pos();
    f.Read(reinterpret_cast<uint8_t*>(data.data()), static_cast<size_t>(size));
    const void* zero = std::memchr(data.data(), 0, static_cast<size_t>(size));
    const auto accepted = zero ? static_cast<const char*>(zero) - data.data() : size;
    if (gathered) {
        gathered->text.append(data.data(), static_cast<size_t>(accepted));
        if (accepted > 0 || gathered->spans.empty()) gathered->spans.Add({start - 1, accepted});
    }
    if (!zero) return true;
    f.Seek(start + accepted + 1);
    return false;
}

// Sub-blocks until the first zero data byte or the end of the file. A size
// byte of 0 does not stop it: the next byte is taken as the next size.
void ZeroByteSkip(ReaderState& s, SpannedText* gathered = nullptr) {
    BinaryFile& f = *s.File();
    for (;;) {
        const int size = GetByte(s);
        if (f.Eof() || !TakeSubBlock(f, size, gathered)) return;
    }
}

// `introducer` is where the block's "," sits.
void ImageBlock(ReaderState& s, Span introducer) {
    AppendBare(s, "Image block", introducer);
    const auto d = ReadRecord<gif::kDescriptorSize>(s);  // GifImageDescriptor
    AppendInfo(s, "Image Left", Num(d.i16(0)));
    AppendInfo(s, "Image Top", Num(d.i16(2)));
    AppendInfo(s, "Image Width", Num(d.i16(4)));
    AppendInfo(s, "Image Height", Num(d.i16(6)));
    const auto flags = d.u8(gif::kDescriptorFlagsAt);
    const bool localMap = flags & gif::kColourTable;
    if (localMap) {
        AppendInfo(s, "Image bits", Num((flags & gif::kColourBits) + 1), flags.span);
        PassOverColorTable(*s.File(), flags & gif::kColourBits, "Local color map");
    }
    AppendInfo(s, "Local color map", YesNo(localMap), flags.span);
    AppendInfo(s, "Interlaced", YesNo(flags & gif::kInterlaced), flags.span);

    GetByte(s);  // LZW code size
    WalkSubBlocks(*s.File(), "Image data");
}

// `head` is where the block's introducer and label sit.
void PlainTextBlock(ReaderState& s, Span head) {
    AppendBare(s, "Plain text block", head);
    const auto r = ReadRecord<13>(s);  // GifPlainTextRecord
    AppendInfo(s, "Fore color", Num(r.u8(11)));
    AppendInfo(s, "Back color", Num(r.u8(12)));
    AppendInfo(s, "Text location (top)", Num(r.i16(3)));
    AppendInfo(s, "Text location (left)", Num(r.i16(1)));
    AppendInfo(s, "Grid width", Num(r.i16(5)));
    AppendInfo(s, "Grid height", Num(r.i16(7)));
    AppendInfo(s, "Cell width", Num(r.u8(9)));
    AppendInfo(s, "Cell height", Num(r.u8(10)));
    SpannedText text;
    ZeroByteSkip(s, &text);
    AppendInfo(s, "Text", FileText(text.text), text.spans);
}

void ControlBlock(ReaderState& s) {
    const auto r = ReadRecord<6>(s);  // GifControlRecord, terminator included
    const auto flags = r.u8(1);
    const auto delay = r.i16(2);
    AppendInfo(s, "Control block", kDisposal[flags >> 2 & 7], flags.span);
    if (flags & 0x02) AppendInfo(s, "User input required, delay for", Num(delay) + " seconds");
    AppendInfo(s, "Delay Time", Num(delay));
    if (flags & 0x01)
        AppendInfo(s, "Transparent color", Num(r.u8(4)));
    else
        AppendBare(s, "No transparent color", flags.span);
}

// Only the first sub-block is shown; the rest is left to the scan. Returns
// false when a zero byte or the end of the file inside it ends the reader.
bool CommentBlock(ReaderState& s) {
    const auto size = GetByteField(s);
    SpannedText comment;
    if (!TakeSubBlock(*s.File(), size, &comment)) return false;
    s.Out.ShowMessage(FileText(comment.text), Icon::None, "Comment Extension", comment.spans);
    AppendInfo(s, "Comment extension", Num(size) + " characters");
    return true;
}

void ApplicationBlock(ReaderState& s) {
    const auto r = ReadRecord<12>(s);  // GifApplicationRecord
    AppendInfo(s, "Application identification string", FileText(r.text(1, 8)));
    AppendInfo(s, "Application authorization string", FileText(r.text(9, 3)));
    ZeroByteSkip(s);
}

// Returns false when the block has ended the reader. `introducer` is where
// its "!" sits.
bool ExtensionBlock(ReaderState& s, Span introducer) {
    const int label = GetByte(s);
    const Span head = SpanSince(s, introducer.offset);
    switch (label) {
        case kPlainTextLabel: PlainTextBlock(s, head); break;
        case kControlLabel: ControlBlock(s); break;
        case kCommentLabel: return CommentBlock(s);
        case kApplicationLabel: ApplicationBlock(s); break;
        default:
            AppendBare(s, "Unknown control block", head);
            ZeroByteSkip(s);
    }
    return true;
}

void ScreenDescriptor(ReaderState& s) {
    const auto h = ReadRecord<gif::kHeaderSize>(s);  // GifHeader
    const auto flags = h.u8(gif::kScreenFlagsAt);
    const int n = flags & gif::kColourBits;
    AppendInfo(s, "Signature", FileText(h.text(0, 6)));
    AppendInfo(s, "Screen Width", Num(h.i16(gif::kWidthAt)));
    AppendInfo(s, "Screen Height", Num(h.i16(gif::kHeightAt)));
    AppendInfo(s, "Bits", Num(n + 1), flags.span);
    AppendInfo(s, "Colors", Num(1 << (n + 1)), flags.span);
    AppendInfo(s, "Background", Num(h.u8(gif::kBackgroundAt)));
    AppendInfo(s, "Aspect", Num(h.u8(gif::kAspectAt)));
    const bool globalMap = flags & gif::kColourTable;
    if (globalMap) PassOverColorTable(*s.File(), n, "Global color map");
    AppendInfo(s, "Global color map", YesNo(globalMap), flags.span);
}

}  // namespace

void GifInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    ScreenDescriptor(s);
    BinaryFile& f = *s.File();
    for (;;) {
        // Bytes between blocks are passed over by a search of the buffer, not one by one.
        f.SkipUntilEither(kImageIntroducer, kExtensionIntroducer);
        const Span at{f.Offset(), 1};
        const int introducer = GetByte(s);
        if (introducer == kImageIntroducer) {
            ImageBlock(s, at);
        } else if (introducer == kExtensionIntroducer) {
            if (!ExtensionBlock(s, at)) break;
        } else if (f.Eof()) {
            break;
        }
    }
    CloseFile(s);
}

}  // namespace quorvane
