// SPDX-License-Identifier: Apache-2.0
#include "shell/info_command.h"

#include <algorithm>
#include <array>
#include <optional>

#include "readers/readers.h"
#include "shell/file_system.h"
#include "shell/format.h"
#include "shell/shown_bytes.h"

namespace quorvane {

namespace {
// Alphabetical by key; several keys share a reader.
constexpr std::array kExtensions = {
    ExtensionRow{"art", "ArtInfo", ArtInfo, ArtCheck},
    ExtensionRow{"bmp", "BmpInfo", BmpInfo, BmpCheck},
    ExtensionRow{"cut", "CutInfo", CutInfo, CutCheck},
    ExtensionRow{"dib", "BmpInfo", BmpInfo, BmpCheck},
    ExtensionRow{"gem", "ImgInfo", ImgInfo, ImgCheck},
    ExtensionRow{"gif", "GifInfo", GifInfo, GifCheck},
    ExtensionRow{"hrz", "HrzInfo", HrzInfo, HrzCheck},
    ExtensionRow{"iff", "IffInfo", IffInfo, IffCheck},
    ExtensionRow{"img", "ImgInfo", ImgInfo, ImgCheck},
    ExtensionRow{"jpg", "JpgInfo", JpgInfo, JpgCheck},
    ExtensionRow{"lbm", "IffInfo", IffInfo, IffCheck},
    ExtensionRow{"mac", "MacInfo", MacInfo, MacCheck},
    ExtensionRow{"msp", "MspInfo", MspInfo, MspCheck},
    ExtensionRow{"pcx", "PcxInfo", PcxInfo, PcxCheck},
    ExtensionRow{"pic", "PicInfo", PicInfo, PicCheck},
    ExtensionRow{"ras", "RasInfo", RasInfo, RasCheck},
    ExtensionRow{"rle", "BmpInfo", BmpInfo, BmpCheck},
    ExtensionRow{"tga", "TgaInfo", TgaInfo, TgaCheck},
    ExtensionRow{"tif", "TifInfo", TifInfo, TifCheck},
    ExtensionRow{"wmf", "WmfInfo", WmfInfo, WmfCheck},
    ExtensionRow{"wpg", "WpgInfo", WpgInfo, WpgCheck},
};
}  // namespace

std::span<const ExtensionRow> ExtensionTable() { return kExtensions; }

// The separator goes in even when the folder already ends with one: "a/" and "b.gif" give
// "a//b.gif".
std::string FormFilePath(std::string_view folder, std::string_view fileName) {
    std::string path(folder);
    path += '/';
    path += fileName;
    return path;
}

std::string ExtensionKey(std::string_view path) {
    // No dot is looked for: "logogif" gives "gif", while "photo.jpeg" gives "peg", which no row
    // has. The size test keeps the unsigned subtraction from wrapping on paths under three
    // characters.
    std::string key(path.substr(path.size() < 3 ? 0 : path.size() - 3));
    std::transform(key.begin(), key.end(), key.begin(), AsciiLower);
    return key;
}

// The result points into the constant table, so it stays valid for the whole run and nobody frees
// it.
const ExtensionRow* FindReader(std::string_view key) {
    auto row = std::find_if(kExtensions.begin(), kExtensions.end(), [&](const ExtensionRow& r) { return r.key == key; });
    return row == kExtensions.end() ? nullptr : &*row;
}

const ExtensionRow* InspectPath(ReaderState& s, std::string_view path) {
    const ExtensionRow* row = FindReader(ExtensionKey(path));
    InspectWith(s, path, row);
    return row;
}

void InspectWith(ReaderState& s, std::string_view path, const ExtensionRow* row) {
    // A state can serve several paths in turn. Besides the path, this flag is the one field reset
    // here; IntelOrder, for instance, keeps its last value.
    s.BitmapFound = false;
    s.FilePath = path;
    // With no row nothing is read, but the closing and the map step below still run.
    if (row) row->reader(s);
    s.Files.CloseAll();
    if (s.Map && !s.Map->HasLength()) {
        // No reader opened the file (HRZ never does): all of it is unread.
        std::string reason;
        // When the size cannot be had, the map stays without a length and the reason is dropped.
        if (const auto size = NamedFileSize(s.FilePath, reason)) s.Map->SetLength(*size);
    }
}

// The map, stop flag, offered file and path to keep must all be set before InspectWith, because
// the file table consults them while the reader opens and closes files.
std::unique_ptr<BinaryFile> InspectInto(Sink& out, std::string_view path, const ExtensionRow* row, ByteMap* map,
                                        std::unique_ptr<BinaryFile> opened, bool keep,
                                        const std::atomic<bool>* stop) {
    // Declared before the state, which holds a reference to it as its sink, so that it is
    // destroyed after the state.
    std::optional<ShownBytes> marking;
    if (map) marking.emplace(out, *map);
    ReaderState state(marking ? *marking : out);
    state.Map = map;
    state.Files.StopWhen(stop);
    if (opened) state.Files.Offer(std::string(path), std::move(opened));
    if (keep) state.Files.KeepOpen(std::string(path));
    InspectWith(state, path, row);
    // Ready only now: the file moves to the kept place when it is closed, at the latest by the
    // CloseAll in InspectWith.
    std::unique_ptr<BinaryFile> kept = state.Files.TakeKept();
    if (kept) kept->MapInto(nullptr);  // its last run of reads belongs to the listing's map
    return kept;
}

const ExtensionRow* InspectInto(Sink& out, std::string_view path, ByteMap* map) {
    const ExtensionRow* row = FindReader(ExtensionKey(path));
    // The fourth argument selects the longer overload; with `keep` left false it returns null, so
    // ignoring the result loses no file.
    InspectInto(out, path, row, map, nullptr);
    return row;
}

}  // namespace quorvane
