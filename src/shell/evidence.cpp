// SPDX-License-Identifier: Apache-2.0
// What the evidence of all formats shares: telling other kinds of files
// apart.
#include <algorithm>
#include <iterator>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

namespace {

struct Signature {
    size_t offset;
    std::string_view bytes;
};

// Common files of other kinds, by the bytes they begin with.
constexpr Signature kForeign[] = {
    {0, "\x89PNG"sv},          {0, "%PDF"sv},           {0, "PK\3\4"sv},         {0, "PK\5\6"sv},
    {0, "\x7F" "ELF"sv},       {0, "\x1F\x8B"sv},       {0, "BZh"sv},            {0, "\xFD" "7zXZ\0"sv},
    {0, "\x28\xB5\x2F\xFD"sv}, {0, "7z\xBC\xAF"sv},     {0, "RIFF"sv},           {0, "OggS"sv},
    {0, "fLaC"sv},             {0, "ID3"sv},            {0, "MThd"sv},           {0, "!<arch>"sv},
    {0, "SQLite format 3"sv},  {0, "\xCA\xFE\xBA\xBE"sv}, {0, "\xDE\x12\x04\x95"sv}, {0, "\x95\x04\x12\xDE"sv},
    {0, "wOFF"sv},             {0, "wOF2"sv},           {0, "OTTO"sv},           {0, "\0\1\0\0\0"sv},
    {0, "TZif"sv},             {0, "GVariant"sv},       {0, "\xED\xAB\xEE\xDB"sv}, {0, "MZ"sv},
    {257, "ustar"sv},
};

// Text: no control bytes but the usual white space and escape.
bool LooksText(const ByteView& head) {
    return head.size() > 0 && std::none_of(head.Bytes().begin(), head.Bytes().end(), [](uint8_t b) {
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1B) || b == 0x7F;
    });
}

}  // namespace

std::optional<Finding> Damaged(const Sample& s, std::string evidence) {
    if (LooksText(s.Head())) return std::nullopt;
    return Finding{Confidence::Medium, std::move(evidence)};
}

bool LooksForeign(const ByteView& head) {
    return LooksText(head) || std::any_of(std::begin(kForeign), std::end(kForeign),
                                          [&](const Signature& sig) { return head.Holds(sig.offset, sig.bytes); });
}

}  // namespace quorvane::evidence
