// SPDX-License-Identifier: Apache-2.0
// Byte primitives, file access and the Info command's dispatch.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "shell/byte_scan.h"
#include "shell/info_command.h"
#include "shell/primitives.h"
#include "shell/record.h"
#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Bytes;
using test::RecordingSink;
using test::TempDir;

// A state with `bytes` open as FileNum.
struct OpenState {
    // The state holds on to the sink it is built with, and the file must open before a test can
    // read from it. EXPECT_TRUE is used because a fatal ASSERT cannot return out of a constructor.
    explicit OpenState(const std::string& bytes, bool intel = false) : state(sink) {
        state.FilePath = dir.Write("f.bin", bytes).string();
        EXPECT_TRUE(OpenFilePath(state));
        // With true the first byte read is the lowest, so 01 02 reads as 513; with false it is the
        // highest and the same bytes read as 258.
        state.IntelOrder = intel;
    }
    // The order of these members matters: the state is constructed from the sink, so the sink must
    // come before it. Destruction runs backwards, so the state goes before the sink and the folder
    // its file lies in.
    TempDir dir;
    RecordingSink sink;
    ReaderState state;
};

struct LongCase {
    std::string bytes;
    bool intel;
    // Signed on purpose: four 0xFF bytes must come out as -1, and a lone top bit as INT32_MIN.
    int32_t expected;
};

// The first two cases hold the same value, 0x59A66A95, written in opposite orders. The one-byte
// cases show that zeros stand in for the missing bytes: 0x12 stays the lowest byte in Intel order,
// but becomes the highest in the other, giving 0x12000000.
TEST(GetLong, AssemblesInEitherOrder) {
    const LongCase cases[] = {
        {Bytes({0x59, 0xA6, 0x6A, 0x95}), false, 1504078485},
        {Bytes({0x95, 0x6A, 0xA6, 0x59}), true, 1504078485},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), false, -1},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), true, -1},
        {Bytes({0x00, 0x00, 0x00, 0x80}), true, INT32_MIN},
        {Bytes({0x80, 0x00, 0x00, 0x00}), false, INT32_MIN},
        {Bytes({0x12}), true, 0x12},           // straddles the end: missing bytes are 0
        {Bytes({0x12}), false, 0x12000000},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        OpenState o(c.bytes, c.intel);
        EXPECT_EQ(GetLong(o.state), c.expected);
        // Running off the end is an ordinary result and reports nothing, unlike a read through a
        // bad file number.
        EXPECT_TRUE(o.sink.events.empty());
    }
}

// The word is widened into a 32-bit result without its sign, so FF FF is 65535 and not -1. A lone
// 01 in big-endian order is the high byte of 0x0100, hence 256.
TEST(GetWord, IsUnsignedInEitherOrder) {
    const struct {
        std::string bytes;
        bool intel;
        int32_t expected;
    } cases[] = {
        {Bytes({0xFF, 0xFF}), true, 65535}, {Bytes({0xFF, 0xFF}), false, 65535},
        {Bytes({0x01, 0x02}), true, 513},   {Bytes({0x01, 0x02}), false, 258},
        {Bytes({0x01}), false, 256},        {"", true, 0},
    };
    for (const auto& c : cases) {
        OpenState o(c.bytes, c.intel);
        EXPECT_EQ(GetWord(o.state), c.expected);
    }
}

TEST(GetByte, YieldsZeroPastTheEndAndSetsEof) {
    OpenState o(Bytes({0xAB}));
    BinaryFile* f = o.state.File();
    EXPECT_EQ(GetByte(o.state), 0xAB);
    // The byte read is also left in the state, where later code can pick it up.
    EXPECT_EQ(o.state.OneChar, char8_t{0xAB});
    // Reading the last byte does not set Eof; it takes a read that finds nothing. A loop that
    // tests Eof after reading therefore sees one extra zero byte.
    EXPECT_FALSE(f->Eof());
    EXPECT_EQ(GetByte(o.state), 0);
    EXPECT_TRUE(f->Eof());
    EXPECT_EQ(GetWord(o.state), 0);
    EXPECT_EQ(GetLong(o.state), 0);
}

// A closed file reads as zeros without a message. That differs from a number that was never
// opened, which reports its failures.
TEST(GetByte, ReadsNothingOnceTheFileIsClosed) {
    OpenState o(Bytes({1, 2, 3}));
    CloseFile(o.state);
    EXPECT_EQ(GetByte(o.state), 0);
    EXPECT_EQ(GetWord(o.state), 0);
    EXPECT_TRUE(o.sink.events.empty());
}

// GetLong carries on after a failed byte, so its four byte reads give four messages and the value
// still comes out as 0.
TEST(GetLong, TrapsEachFailedReadWithOneBox) {
    RecordingSink sink;
    ReaderState s(sink);
    s.FileNum = 7;  // never opened
    EXPECT_EQ(GetLong(s), 0);
    // ASSERT stops the test here, since the lines below index into the messages.
    ASSERT_EQ(sink.Messages().size(), 4u);
    EXPECT_EQ(sink.Messages()[0].icon, Icon::None);
    EXPECT_EQ(sink.Messages()[0].title, "Quorvane");
    EXPECT_EQ(sink.Messages()[0].text, "Bad file descriptor");
}

// The argument is a byte offset into the record. The same bit pattern reads differently by
// accessor: 80 00 is -32768 as i16be, while 80 00 00 00 is 2147483648 as u32be.
TEST(Record, BigEndianFieldsAreSignedOrNotAsAsked) {
    OpenState o(Bytes({1, 0, 255, 255, 0x80, 0, 0x7F, 0xFF, 255, 255, 255, 255, 0x80, 0, 0, 0}));
    const auto r = ReadRecord<16>(o.state);
    EXPECT_EQ(r.i16be(0), 256);
    EXPECT_EQ(r.i16be(2), -1);
    EXPECT_EQ(r.i16be(4), -32768);
    EXPECT_EQ(r.i16be(6), 32767);
    EXPECT_EQ(r.u32be(8), 4294967295u);
    EXPECT_EQ(r.u32be(12), 2147483648u);
}

// A field says where it was read, counted from 0, also past the end of the file.
TEST(Record, FieldsSayWhereTheyWereRead) {
    OpenState o(Bytes({9, 9, 9, 0x34, 0x12, 'A', 'B'}));
    // Seek counts from 1 and spans count from 0, so position 4 is offset 3. The six-byte record
    // covers offsets 3 to 8, while the file ends after offset 6.
    o.state.File()->Seek(4);
    const auto r = ReadRecord<6>(o.state);
    // u16 takes the low byte first whatever the state's order is, in contrast to the be accessors:
    // 34 12 gives 0x1234.
    EXPECT_EQ(r.u16(0), 0x1234);
    EXPECT_EQ(r.u16(0).span, (Span{3, 2}));
    EXPECT_EQ(r.text(2, 2).span, (Span{5, 2}));
    EXPECT_EQ(r.u8(5).span, (Span{8, 1}));  // past the end: 0, but where it was read
    EXPECT_EQ(r.u8(5), 0);
}

// The three reads follow one another, so their spans adjoin: one byte at 0, two at 1 and four at
// 3. The values compare as plain numbers, with the span carried alongside.
TEST(Primitives, FieldReadsSayWhereTheyRead) {
    OpenState o(Bytes({1, 2, 3, 4, 5, 6, 7}), true);
    const auto b = GetByteField(o.state);
    const auto w = GetWordField(o.state);
    const auto l = GetLongField(o.state);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(b.span, (Span{0, 1}));
    EXPECT_EQ(w, 0x0302);
    EXPECT_EQ(w.span, (Span{1, 2}));
    EXPECT_EQ(l, 0x07060504);
    EXPECT_EQ(l.span, (Span{3, 4}));
    // The reads end at offset 7, so the span since offset 1 is 7 - 1 = 6 bytes long.
    EXPECT_EQ(SpanSince(o.state, 1), (Span{1, 6}));
}

TEST(Spans, KeepTheFirstInlineAndCoverTheRestWithTheLast) {
    Spans spans{{10, 2}, {0, 1}};
    // Primary is the span given first, not the one with the lowest offset: {10, 2} stays ahead of
    // {0, 1}.
    EXPECT_EQ(spans.Primary(), (Span{10, 2}));
    EXPECT_EQ(spans.size(), 2u);
    // Adds offsets 20, 30, 40 and 50 to the two already there. The span at 20 takes the third
    // place and the one at 30 the fourth; those at 40 and 50 no longer fit and stretch the fourth
    // to 30..50, which is 21 bytes.
    for (int64_t i = 0; i < 4; ++i) spans.Add({20 + 10 * i, 1});
    ASSERT_EQ(spans.size(), Spans::kCapacity);
    EXPECT_EQ(spans[3], (Span{30, 21}));  // 30..50, both spans beyond the capacity
}

// Plain text in a join adds no span, so the dot leaves just the two spans of the numbers, in the
// order they were joined. Literal text works on either side of the operator.
TEST(SpannedText, JoinedTextsKeepEverySpanInOrder) {
    const Field<int> a{7, {4, 1}}, b{9, {5, 1}};
    const SpannedText joined = Num(a) + "." + Num(b);
    EXPECT_EQ(joined.text, "7.9");
    EXPECT_EQ(joined.spans, (Spans{{4, 1}, {5, 1}}));
    EXPECT_EQ(("x" + Num(a)).spans, Spans(Span{4, 1}));
}

TEST(BinaryFile, PositionsCountFromOneAndSeekPastTheEnd) {
    OpenState o(Bytes({10, 20, 30}));
    BinaryFile* f = o.state.File();
    EXPECT_EQ(f->Length(), 3);
    EXPECT_EQ(f->Pos(), 1);
    f->Seek(3);
    EXPECT_EQ(f->GetByte(), 30);
    // The position after the last byte is Length + 1. Being there is not yet Eof; that needs a
    // further read.
    EXPECT_EQ(f->Pos(), 4);
    EXPECT_FALSE(f->Eof());
    f->Seek(100);
    EXPECT_EQ(f->GetByte(), 0);
    EXPECT_TRUE(f->Eof());
    // Seeking back clears Eof, so a caller may probe past the end and then go on reading.
    f->Seek(1);
    EXPECT_FALSE(f->Eof());
    EXPECT_EQ(f->GetByte(), 10);
    f->Seek(-5);  // lies nowhere
    EXPECT_EQ(f->GetByte(), 0);
}

TEST(BinaryFile, ReadFillsZerosPastTheEnd) {
    OpenState o(Bytes({1, 2}));
    // Filled with nines beforehand, so the zeros found later can only have been written by Read.
    uint8_t out[4] = {9, 9, 9, 9};
    o.state.File()->Read(out, 4);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0);
    EXPECT_TRUE(o.state.File()->Eof());
}

TEST(BinaryFile, ReadsPastTheEndMoveThePositionAndKeepWhatWasRead) {
    OpenState o(Bytes({10, 20, 30}));
    BinaryFile* f = o.state.File();
    uint8_t out[5];
    f->Seek(2);
    f->Read(out, 5);
    // The position moves by the five bytes asked for, not by the two that were there: 2 + 5 = 7,
    // well past the length of 3.
    EXPECT_EQ(f->Pos(), 7);
    EXPECT_EQ(f->GetByte(), 0);
    EXPECT_EQ(f->Pos(), 8);
    EXPECT_EQ(f->SkipUntil(0), 0);  // nothing left to scan
    EXPECT_EQ(f->Pos(), 8);
    // Going back after reads beyond the end must still find the real bytes, so those reads may not
    // disturb what the position maps to.
    f->Seek(3);
    EXPECT_FALSE(f->Eof());
    EXPECT_EQ(f->GetByte(), 30);
    EXPECT_EQ(f->GetByte(), 0);
    f->Seek(1);
    EXPECT_EQ(f->GetByte(), 10);
    EXPECT_EQ(f->GetByte(), 20);
}

TEST(BinaryFile, ScansAcrossBufferRefills) {
    std::string bytes(700000, 'a');
    bytes[300000] = 'x';
    bytes[600001] = 'y';
    OpenState o(bytes);
    BinaryFile* f = o.state.File();
    // A scan returns how many bytes it skipped and stops on the match without consuming it. The
    // match at offset 300000 is therefore position 300001, and the next GetByte returns it.
    EXPECT_EQ(f->SkipUntil('x'), 300000);
    EXPECT_EQ(f->Pos(), 300001);
    EXPECT_EQ(f->GetByte(), 'x');
    // The scan starts at offset 300001, after the 'x' was read, and stops at 600001: 300000 bytes
    // skipped.
    EXPECT_EQ(f->SkipUntilEither('y', 'z'), 300000);
    EXPECT_EQ(f->GetByte(), 'y');
    EXPECT_EQ(f->SkipWhile('a'), 700000 - 600002);
    // A scan that runs out of bytes stands at the end but does not set Eof, since it has not tried
    // to read a byte that is missing.
    EXPECT_TRUE(f->AtEnd());
    EXPECT_FALSE(f->Eof());
    f->Seek(1);
    EXPECT_EQ(f->SkipWhile('a'), 300000);
    EXPECT_EQ(f->SkipUntil('q'), 400000);
    EXPECT_TRUE(f->AtEnd());
}

// A walk nobody waits for ends at the next refill, as if the file ended
// there: scans and reads to the end stop, and seeking back reads no more.
TEST(BinaryFile, StopsAtTheNextRefillOnceAskedTo) {
    // The file is given the address of this flag, so the flag is declared first and outlives the
    // state that owns the file.
    std::atomic<bool> stop = false;
    OpenState o(std::string(700000, 'a'));
    BinaryFile* f = o.state.File();
    f->StopWhen(&stop);
    // This read fills the buffer while the flag is still false; without it there would be nothing
    // buffered to go on reading.
    EXPECT_EQ(f->GetByte(), 'a');
    stop = true;
    // The count depends on the buffer size, so it is taken from the result instead of being
    // written down as a number. One byte was already read, hence the + 1 below.
    const int64_t buffered = f->SkipWhile('a');  // the bytes already in the buffer, no more
    EXPECT_LT(buffered + 1, 700000);
    EXPECT_TRUE(f->AtEnd());
    // The length shrinks to the place where reading stopped, which keeps AtEnd and Length in
    // agreement.
    EXPECT_EQ(f->Length(), buffered + 1);
    // Position 2 is where the earlier skip began, so the same number of bytes must be passed
    // again.
    f->Seek(2);
    EXPECT_EQ(f->SkipUntil('x'), buffered);  // what is buffered stays readable, nothing beyond
    uint8_t past[4] = {1, 1, 1, 1};
    f->Read(past, 4);
    EXPECT_TRUE(f->Eof());
    EXPECT_EQ(past[0], 0);
}

// The files a state opens take its stop: the check's and the listing's.
TEST(FileTable, FilesOpenedStopWithTheTable) {
    std::atomic<bool> stop = true;
    TempDir dir;
    const std::string path = dir.Write("a", std::string(700000, 'a')).string();
    FileTable t;
    // Set before Open, because it is at opening that the file takes the table's flag. The flag is
    // already true, so not even a first buffer is read and the skip below passes 0 bytes.
    t.StopWhen(&stop);
    std::string reason;
    ASSERT_EQ(t.Open(path, reason), 1);
    EXPECT_EQ(t.Get(1)->SkipWhile('a'), 0);
    EXPECT_TRUE(t.Get(1)->AtEnd());
}

constexpr ScanLevel kLevels[] = {ScanLevel::Baseline, ScanLevel::Avx2, ScanLevel::Avx512};

// The first 0xFF that 0x00 does not follow, found in every place a 64-byte
// step can put it: against a byte-by-byte search over pairs and near-misses
// at each offset of two steps, by every search this machine can run.
TEST(ByteScan, FindsTheFirstByteThatAnotherDoesNotFollow) {
    // The plain reference search: an 0xFF in the last place counts as not followed, and a buffer
    // without a match gives its size, just as the searches return the end pointer.
    auto byHand = [](const std::string& b) {
        for (size_t i = 0; i < b.size(); ++i)
            if (b[i] == '\xFF' && (i + 1 == b.size() || b[i + 1] != '\0')) return i;
        return b.size();
    };
    const std::string plants[] = {std::string("\xFF\x01", 2), std::string("\xFF\xFF", 2), std::string("\xFF", 1)};
    for (ScanLevel level : kLevels) {
        // A search built for instructions this processor lacks would crash the test, so such
        // levels are passed over.
        if (!MachineHas(level)) continue;
        const auto find = SearchesOf(level).unfollowed;
        for (size_t at = 0; at < 130; ++at)
            for (const std::string& plant : plants) {
                std::string b(200, 'a');
                // Near-misses go before the plant at every seventh byte, each pair ending no later
                // than the plant begins. The length 2 is needed because a string built from the
                // literal alone would stop at its zero byte.
                for (size_t pair = 0; pair + 1 < at; pair += 7) b.replace(pair, 2, std::string("\xFF\0", 2));
                b.replace(at, plant.size(), plant);
                b.resize(std::max(b.size(), at + plant.size()));
                // Cutting at at + 1 drops whatever followed the planted 0xFF. A search that looked
                // at the next byte without checking the end would read beyond the buffer here.
                for (size_t cut : {b.size(), at + 1}) {  // the plant's 0xFF last in the buffer counts
                    const std::string part = b.substr(0, cut);
                    const auto* p = reinterpret_cast<const uint8_t*>(part.data());
                    EXPECT_EQ(static_cast<size_t>(find(p, p + part.size(), 0xFF, 0x00) - p), byHand(part))
                        << "level " << static_cast<int>(level) << ", at " << at << ", cut " << cut;
                }
            }
    }
}

// Either of two bytes, and the first byte unlike a fill, at every offset of
// two steps and in buffers that end anywhere, by every search this machine
// can run, against a byte-by-byte search.
TEST(ByteScan, FindsEitherByteAndTheEndOfAFill) {
    for (ScanLevel level : kLevels) {
        if (!MachineHas(level)) continue;
        const ByteSearches& searches = SearchesOf(level);
        for (size_t at = 0; at < 140; ++at)
            for (size_t size : {at + 1, size_t{140}}) {
                std::string b(size, 'a');
                // Alternates between the two wanted bytes so that both get found at many offsets.
                // Neither equals the fill, so the search for the first other byte must stop at the
                // same place.
                b[at] = static_cast<char>(at % 2 ? ',' : '!');
                const auto* p = reinterpret_cast<const uint8_t*>(b.data());
                EXPECT_EQ(searches.either(p, p + size, ',', '!') - p, static_cast<ptrdiff_t>(at))
                    << "level " << static_cast<int>(level) << ", at " << at;
                EXPECT_EQ(searches.other(p, p + size, 'a') - p, static_cast<ptrdiff_t>(at))
                    << "level " << static_cast<int>(level) << ", at " << at;
                // The range now ends just before the planted byte, so the result must be its end.
                // With at = 0 the range is empty.
                EXPECT_EQ(searches.either(p, p + at, ',', '!') - p, static_cast<ptrdiff_t>(at));  // none: the end
                EXPECT_EQ(searches.other(p, p + at, 'a') - p, static_cast<ptrdiff_t>(at));
            }
    }
}

// Bytes above a limit: the first, how many and the largest byte, with the
// bytes above it anywhere in two steps and in buffers that end anywhere, by
// every search this machine can run, against a byte-by-byte look.
TEST(ByteScan, FindsAndCountsTheBytesAboveALimit) {
    // A fixed seed gives the same buffers on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (ScanLevel level : kLevels) {
        if (!MachineHas(level)) continue;
        const ByteSearches& searches = SearchesOf(level);
        for (size_t size = 0; size < 140; ++size) {
            std::string b(size, '\0');
            // The fill lies between 0 and 59, under the limit of 63.
            for (char& c : b) c = static_cast<char>(random() % 60);
            // Plants values from 63 to 255, 1 to 50 bytes apart. 63 itself is not above the limit,
            // and values from 128 up catch a search that compares bytes as signed.
            for (size_t i = 0; i < size; i += 1 + random() % 50) b[i] = static_cast<char>(63 + random() % 193);
            const auto* p = reinterpret_cast<const uint8_t*>(b.data());
            const auto* first = std::find_if(p, p + size, [](uint8_t x) { return x > 63; });
            const auto count = std::count_if(p, p + size, [](uint8_t x) { return x > 63; });
            // An empty buffer has no largest element to dereference, so 0 is expected for it.
            const uint8_t largest = size ? *std::max_element(p, p + size) : 0;
            SCOPED_TRACE("level " + std::to_string(static_cast<int>(level)) + ", size " + std::to_string(size));
            EXPECT_EQ(searches.above(p, p + size, 63), first);
            const CountedAbove counted = searches.countAbove(p, p + size, 63);
            EXPECT_EQ(counted.count, count);
            EXPECT_EQ(counted.largest, largest);
            EXPECT_EQ(searches.above(p, p + size, 255), p + size);  // none: the end
        }
    }
}

// The environment lowers the searches a machine uses, never raises them.
TEST(ByteScan, TheEnvironmentCapsTheSearch) {
    const char* kept = std::getenv("QUORVANE_SCAN_LEVEL");
    // Copied at once, because setenv may invalidate the pointer getenv returned. Afterwards that
    // pointer serves just to tell whether the variable was set.
    const std::string was = kept ? kept : "";
    ::setenv("QUORVANE_SCAN_LEVEL", "baseline", 1);
    EXPECT_EQ(ChosenScanLevel(), ScanLevel::Baseline);
    ::setenv("QUORVANE_SCAN_LEVEL", "avx2", 1);
    // Asking for more than the machine has falls back to what it can run.
    EXPECT_EQ(ChosenScanLevel(), MachineHas(ScanLevel::Avx2) ? ScanLevel::Avx2 : ScanLevel::Baseline);
    ::unsetenv("QUORVANE_SCAN_LEVEL");
    EXPECT_TRUE(MachineHas(ChosenScanLevel()));
    // Without the variable the highest level is chosen exactly when the machine has it.
    EXPECT_EQ(ChosenScanLevel() == ScanLevel::Avx512, MachineHas(ScanLevel::Avx512));
    // Puts the setting back for tests that run later in this process. If there was none, the
    // unsetenv above has already restored that.
    if (kept) ::setenv("QUORVANE_SCAN_LEVEL", was.c_str(), 1);
}

// Reads land on a page boundary, for small files and large, before and after
// the fills have grown to their largest.
TEST(BinaryFile, ReadsIntoAPageAlignedBuffer) {
    for (size_t size : {size_t{1}, size_t{5000}, size_t{3} << 20}) {
        OpenState o(std::string(size, 'a'));
        BinaryFile* f = o.state.File();
        // Asks for the buffer's address anew on each call, since it may have been replaced while
        // the file was read.
        auto aligned = [&] { return reinterpret_cast<uintptr_t>(f->BufferStart()) % 4096 == 0; };
        EXPECT_TRUE(aligned()) << size;
        // There is no 'x', so the scan goes through the whole file and refills as often as its
        // size calls for.
        EXPECT_EQ(f->SkipUntil('x'), static_cast<int64_t>(size));
        EXPECT_TRUE(aligned()) << size;
        f->Seek(static_cast<int64_t>(size) / 2 + 1);
        EXPECT_EQ(f->GetByte(), 'a');
        EXPECT_TRUE(aligned()) << size;
    }
}

TEST(BinaryFile, LengthIsTakenAtOpen) {
    OpenState o(Bytes({1, 2}));
    {
        // The inner block closes the stream, so the added bytes are in the file before anything is
        // read. Position 3 must still read as 0, since the length stays at 2.
        std::ofstream grow(o.state.FilePath, std::ios::app | std::ios::binary);
        grow << "more";
    }
    BinaryFile* f = o.state.File();
    EXPECT_EQ(f->Length(), 2);
    f->Seek(3);
    EXPECT_EQ(f->GetByte(), 0);
}

// Numbers start at 1, and opening one path three times gives three separate files. Closing 2
// leaves a gap below 3, which the next Open fills.
TEST(FileTable, HandsOutLowestFreeNumbers) {
    TempDir dir;
    const std::string path = dir.Write("a", "x").string();
    FileTable t;
    std::string reason;
    EXPECT_EQ(t.Open(path, reason), 1);
    EXPECT_EQ(t.Open(path, reason), 2);
    EXPECT_EQ(t.Open(path, reason), 3);
    t.Close(2);
    t.Close(2);   // closing a closed number does nothing
    t.Close(0);
    t.Close(300);
    EXPECT_EQ(t.Open(path, reason), 2);
    t.CloseAll();
    EXPECT_EQ(t.OpenCount(), 0);
    EXPECT_EQ(t.Open(path, reason), 1);
}

TEST(FileTable, AnOfferedFileIsTakenOnceByItsPathFromTheStart) {
    TempDir dir;
    const std::string path = dir.Write("a", "xy").string(), other = dir.Write("b", "z").string();
    std::string reason;
    auto offered = BinaryFile::Open(path, reason);
    BinaryFile* raw = offered.get();
    // Moved off the start on purpose: reading 'x' later shows that taking the offer rewinds the
    // file.
    raw->Seek(2);
    FileTable t;
    t.Offer(path, std::move(offered));
    EXPECT_EQ(t.Open(other, reason), 1);  // another path opens its own file
    EXPECT_EQ(t.Open(path, reason), 2);
    // The same object as was offered, and not a fresh open of the same path.
    EXPECT_EQ(t.Get(2), raw);
    EXPECT_EQ(t.Get(2)->GetByte(), 'x');
    EXPECT_EQ(t.Open(path, reason), 3);  // a second open of the path is a file of its own
    EXPECT_NE(t.Get(3), raw);

    t.Offer(path, BinaryFile::Open(path, reason));
    t.CloseAll();  // drops the offer with the files
    // With the file gone from disk, Open could only succeed by using a leftover offer. Its 0 is
    // the failure value, as file numbers start at 1.
    std::filesystem::remove(path);
    EXPECT_EQ(t.Open(path, reason), 0);
}

TEST(FileTable, TheFirstFileOfAKeptPathOutlivesItsCloseUntilTaken) {
    TempDir dir;
    const std::string path = dir.Write("a", "xy").string(), other = dir.Write("b", "z").string();
    std::string reason;
    FileTable t;
    t.KeepOpen(path);
    EXPECT_EQ(t.Open(other, reason), 1);
    EXPECT_EQ(t.Open(path, reason), 2);
    EXPECT_EQ(t.Open(path, reason), 3);  // a second open of the path is closed as usual
    BinaryFile* first = t.Get(2);
    // The position is a marker: the kept file must still stand on 'y' after CloseAll.
    first->Seek(2);
    t.CloseAll();
    // A kept file is no longer counted as open, although it still exists until TakeKept hands over
    // its ownership.
    EXPECT_EQ(t.OpenCount(), 0);
    auto kept = t.TakeKept();
    ASSERT_EQ(kept.get(), first);
    EXPECT_EQ(kept->GetByte(), 'y');  // as the walk left it
    EXPECT_EQ(t.TakeKept(), nullptr);  // taken once

    // Handed to another table, it is opened again from the start.
    FileTable next;
    next.Offer(path, std::move(kept));
    EXPECT_EQ(next.Open(path, reason), 1);
    EXPECT_EQ(next.Get(1), first);
    EXPECT_EQ(next.Get(1)->GetByte(), 'x');
}

TEST(BinaryFile, RemembersWalksByWhereTheyBeganAndWhatTheyWereAsked) {
    TempDir dir;
    std::string reason;
    auto f = BinaryFile::Open(dir.Write("a", std::string(1 << 20, 'x')).string(), reason);
    ASSERT_TRUE(f);
    // A note holds the start, what was asked, the end and what was found. This one covers 1000 up
    // to 263144, so the start at 2000 falls inside it and is not recorded, while 300'000 lies
    // clear of it.
    f->Note({1000, {}, 1000 + (1 << 18)});
    f->Note({2000, {}, 2000 + (1 << 18)});  // inside the last: a walk that went back
    f->Note({300'000, {7, 9}, 300'000 + 100, {1, 2, 3}});
    f->Note({(1 << 20) - 10, {}, (1 << 20) + 10});  // past the end of this file
    ASSERT_TRUE(f->NoteFrom(1000));
    EXPECT_EQ(f->NoteFrom(1000)->end, 1000 + (1 << 18));
    // Lookup needs the exact start; a place inside a noted walk does not match.
    EXPECT_EQ(f->NoteFrom(1001), nullptr);
    EXPECT_EQ(f->NoteFrom(2000), nullptr);
    EXPECT_EQ(f->NoteFrom(300'000), nullptr);  // asked otherwise
    ASSERT_TRUE(f->NoteFrom(300'000, {7, 9}));
    EXPECT_EQ(f->NoteFrom(300'000, {7, 9})->found, (std::array<int64_t, 3>{1, 2, 3}));
    EXPECT_EQ(f->NoteFrom((1 << 20) - 10), nullptr);
    // Windows over the same bytes share what either noted.
    auto notes = std::make_shared<WalkNotes>();
    auto g = BinaryFile::Open(dir.Write("b", std::string(100, 'x')).string(), reason);
    auto h = BinaryFile::Open(dir.path() / "b", reason);
    g->ShareNotes(notes);
    h->ShareNotes(notes);
    g->Note({5, {}, 50});
    // Noted through one file and found through the other, since both hold the same notes.
    ASSERT_TRUE(h->NoteFrom(5));
    EXPECT_EQ(h->NoteFrom(5)->end, 50);
}

TEST(OpenFilePath, RefusesWhatIsNotARegularFileWithOneWarning) {
    TempDir dir;
    const auto fifo = dir.path() / "pipe.bmp";
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // must not block
    const auto folder = dir.path() / "folder.bmp";
    std::filesystem::create_directory(folder);
    const auto sockPath = dir.path() / "sock.bmp";
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sockPath.c_str());
    // Binding is what creates the socket's entry in the folder.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The link's target is its own name, so resolving it never ends and the system gives up with
    // an error.
    std::filesystem::create_symlink("loop.bmp", dir.path() / "loop.bmp");

    const struct {
        std::filesystem::path path;
        std::string message;
    } cases[] = {
        {fifo, "Cannot open pipe.bmp: Not a regular file"},
        {folder, "Cannot open folder.bmp: Is a directory"},
        {sockPath, "Cannot open sock.bmp: Not a regular file"},
        {dir.path() / "missing.bmp", "Cannot open missing.bmp: No such file or directory"},
        {dir.path() / "loop.bmp", "Cannot open loop.bmp: Too many levels of symbolic links"},
        {"/dev/null.bmp", "Cannot open null.bmp: No such file or directory"},
    };
    for (const auto& c : cases) {
        auto r = test::InspectFile(c.path);
        EXPECT_TRUE(r.lines.empty()) << c.path;
        ASSERT_EQ(r.messages.size(), 1u) << c.path;
        EXPECT_EQ(r.messages[0].text, c.message);
        EXPECT_EQ(r.messages[0].title, "Quorvane");
        EXPECT_EQ(r.messages[0].icon, Icon::Warning);
        // A refused open must not leave a file number in use.
        EXPECT_EQ(r.openFilesAfter, 0);
    }
    close(sock);
}

TEST(OpenFilePath, ReportsAnUnreadableFile) {
    // Root is not held back by permission bits, so the open would succeed and no message would
    // come.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    auto p = dir.Write("secret.bmp", "BM");
    chmod(p.c_str(), 0);
    auto r = test::InspectFile(p);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, "Cannot open secret.bmp: Permission denied");
}

// The key is cut by length, not at the dot: XBMP without a dot still gives bmp, photo.jpeg gives
// peg, and a short name takes in the slash before it. Paths under three characters are used whole.
TEST(InfoCommand, KeyIsTheLastThreeCharactersLowerCased) {
    const struct {
        std::string path;
        std::string key;
        const char* reader;
    } cases[] = {
        {"/p/PHOTO.BMP", "bmp", "BmpInfo"},
        {"/p/XBMP", "bmp", "BmpInfo"},
        {"/p/a.DiB", "dib", "BmpInfo"},
        {"/p/a.rle", "rle", "BmpInfo"},
        {"/p/photo.jpeg", "peg", nullptr},
        {"/p/AB", "/ab", nullptr},
        {"ab", "ab", nullptr},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionKey(c.path), c.key);
        const ExtensionRow* row = FindReader(c.key);
        // A missing reader becomes an empty view on both sides, because a string_view must not be
        // built from a null pointer.
        EXPECT_EQ(row ? row->name : std::string_view{}, c.reader ? std::string_view(c.reader) : std::string_view{});
    }
}

TEST(InfoCommand, ExtensionTableIsSortedWithDistinctKeys) {
    auto table = ExtensionTable();
    // Strictly less proves both claims at once, as equal neighbours would fail too.
    for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].key, table[i].key);
    for (const auto& row : table) EXPECT_EQ(row.key.size(), 3u);
}

// A separator is put in even if the folder already ends with one, so a doubled slash is an
// expected result.
TEST(InfoCommand, JoinsFolderAndNameWithOneSeparator) {
    EXPECT_EQ(FormFilePath("/home/ann", "ROSE.CUT"), "/home/ann/ROSE.CUT");
    EXPECT_EQ(FormFilePath("/", "ROSE.CUT"), "//ROSE.CUT");
    EXPECT_EQ(FormFilePath("/tmp/", "a.bmp"), "/tmp//a.bmp");
}

TEST(InfoCommand, DoubledSeparatorStillReachesTheFile) {
    TempDir dir;
    dir.Write("a.bmp", "BM");
    // The path holds a doubled slash, which the file system resolves like a single one.
    auto r = test::InspectFile(FormFilePath(dir.path().string() + "/", "a.bmp"));
    EXPECT_EQ(r.reader, "BmpInfo");
    EXPECT_EQ(r.lines.front(), "ID\t: BM");
}

TEST(InfoCommand, UnknownEndingListsNothing) {
    // An ending without a reader is passed over quietly, with no entry in the transcript, unlike a
    // file that cannot be opened.
    auto r = test::InspectBytes("notes.txt", "hello");
    EXPECT_EQ(r.reader, "");
    EXPECT_TRUE(r.transcript.empty());
}

TEST(InfoCommand, ClearsBitmapFoundAndClosesEverything) {
    TempDir dir;
    RecordingSink sink;
    ReaderState s(sink);
    // Set beforehand, along with a file left open below, so the checks show that InspectPath
    // itself clears the flag and closes files it did not open.
    s.BitmapFound = true;
    std::string reason;
    s.Files.Open(dir.Write("x", "x").string(), reason);
    InspectPath(s, dir.Write("a.bmp", "BM").string());
    EXPECT_FALSE(s.BitmapFound);
    EXPECT_EQ(s.Files.OpenCount(), 0);
}

}  // namespace
}  // namespace quorvane
