// SPDX-License-Identifier: Apache-2.0
// The carver: finds the files of the seventeen formats inside a blob (a disk
// image, a memory dump) and where each ends. Candidates come from the hints
// (a magic number at any offset, a header at each sector), each is confirmed
// by the evidence recognition uses, and its extent is where its check's walk
// ends, over a window of the blob that starts at the candidate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "carve/hints.h"
#include "shell/check.h"
#include "shell/recognise.h"

namespace quorvane::carve {

struct Options {
    int64_t sector = 512;  // where the formats without a magic number are looked for
    // The most one file may take: a header that declares more is claimed to
    // here, so no walk runs on over the whole blob.
    int64_t maxExtent = int64_t{256} << 20;
    int64_t stretch = int64_t{64} << 20;  // what one job scans at a time
};

// One blob, opened read-only: a regular file or a block device.
class Blob {
public:
    static std::unique_ptr<Blob> Open(const std::string& path, std::string& reason);
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;
    ~Blob();

    int Fd() const { return fd_; }
    int64_t Length() const { return length_; }
    const std::string& Path() const { return path_; }

private:
    Blob(int fd, int64_t length, std::string path) : fd_(fd), length_(length), path_(std::move(path)) {}
    int fd_;
    int64_t length_;
    std::string path_;
};

// A confirmed file: where it starts and ends, what recognised it, and what
// its walk over the blob said.
struct Claim {
    int64_t offset = 0;
    int64_t size = 0;
    const Format* format = nullptr;
    const Format* walkedAs = nullptr;  // whose reader's check walks it: its format, or TIFF's for BigTIFF
    const Hint* hint = nullptr;
    quorvane::Finding evidence;
    bool walkBroken = false;            // the walk met an error before its end
    std::optional<int64_t> inside;      // the container it lies in
    std::optional<int64_t> cutAt;       // the next file began here, inside its walk
    // Only a telling start, whose walk failed: it is claimed cut short if
    // the next file found begins before that walk could end. `size` is then
    // how far the file might reach.
    bool startOnly = false;
    bool part = false;  // a stream that cannot stand alone (Hint::part)
    // Its walk over its own bytes, as found (held apart: findings are large).
    std::unique_ptr<check::Findings> findings;
};

// A claim as it is said: with its findings over its own bytes.
struct Found {
    Claim claim;
    check::Findings findings;
    check::Verdict verdict = check::Verdict::Sound;
};

// What a scan cost: the bytes its check walks read or scanned, all walks
// together. The carver keeps it within a small multiple of the blob.
struct Statistics {
    int64_t walked = 0;
};

// The claims whose start lies in [from, to), by offset, each walked over at
// most Options::maxExtent bytes of the blob; and what their walks cost.
struct Stretch {
    std::vector<Claim> claims;
    int64_t walked = 0;
};
Stretch FindClaims(const Blob& blob, int64_t from, int64_t to, const Options& opt);

// Settles claims in offset order as the scan passes their ends: one that
// runs into the next file is cut there, one that lies inside a container
// is said to, and a match inside a file's data is let go.
class Resolver {
public:
    using Emit = std::function<void(Found&&)>;
    Resolver(const Blob& blob, Emit emit) : blob_(blob), emit_(std::move(emit)) {}
    // The claims of the next stretch, scanned up to `scannedTo`.
    void Add(std::vector<Claim> claims, int64_t scannedTo);
    // The scan is over: settles the rest.
    void Finish() { Settle(INT64_MAX); }
    // The bytes its own walks read (a container's regions, a cut file's findings).
    int64_t Walked() const { return walked_; }

private:
    void Settle(int64_t scannedTo);
    std::optional<size_t> NextFile(size_t i) const;
    bool Ready(size_t i, int64_t scannedTo) const;
    bool ClaimCut(size_t i);
    void Resolve(size_t i);
    std::vector<Region> Regions(const Claim& c);
    std::optional<check::Findings> Walk(const Claim& c, ByteMap* map);
    const Blob& blob_;
    Emit emit_;
    std::vector<Claim> pending_;  // by offset; settled ones leave from the front
    std::vector<bool> dropped_;
    int64_t walked_ = 0;
};

// Scans the whole blob with `jobs` threads, stretch by stretch, emitting the
// files in offset order (the same whatever `jobs`); `progress` hears the
// bytes scanned so far.
Statistics Scan(const Blob& blob, const Options& opt, int jobs, const Resolver::Emit& emit,
          const std::function<void(int64_t)>& progress);

}  // namespace quorvane::carve
