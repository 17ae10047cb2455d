// SPDX-License-Identifier: Apache-2.0
#include "cli/carve_command.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "carve/carver.h"
#include "cli/carve_extract.h"
#include "cli/check_output.h"
#include "cli/path_bytes.h"

namespace quorvane::cli {

namespace {

using Json = nlohmann::ordered_json;

// Gives compact JSON on one line, with text beyond ASCII left unescaped. Invalid UTF-8, as a file
// name may hold, is replaced by U+FFFD; the default handler would throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Pads to at least eight hex digits: 512 is 200 in hex, so five zeros go in front and it reads
// 0x00000200. Longer values keep all their digits, and the size test keeps the unsigned
// subtraction from wrapping.
std::string Padded(int64_t v) {
    std::string hex = Hex(static_cast<uint64_t>(v));
    return "0x" + std::string(hex.size() < 8 ? 8 - hex.size() : 0, '0') + hex;
}

void WritePlain(std::ostream& out, const std::string& path, const carve::Found& f, bool check) {
    const carve::Claim& c = f.claim;
    out << path << ": " << Padded(c.offset) << '+' << Padded(c.size) << " (" << c.offset << '+' << c.size
        << "): " << c.format->name;
    // Tests whether there is a value, not what it is, so an enclosing offset of 0 is still
    // printed.
    if (c.inside) out << " inside " << Padded(*c.inside);
    out << ", " << check::VerdictName(f.verdict) << " (" << c.evidence.evidence << ")\n";
    if (!check) return;
    for (const check::Finding& finding : f.findings.All()) {
        out << "  " << check::SeverityName(finding.severity) << ": " << check::IdName(finding.id);
        if (!finding.spans.empty()) out << " at " << FindingPlace(finding);
        out << ": " << finding.message << '\n';
    }
}

Json FindingsJson(const check::Findings& findings) {
    Json list = Json::array();
    for (const check::Finding& f : findings.All()) {
        Json spans = Json::array();
        // Each span becomes a two-number array, offset then size.
        for (const Span& s : f.spans) spans.push_back({s.offset, s.size});
        Json one = {{"id", check::IdName(f.id)}, {"severity", check::SeverityName(f.severity)}, {"message", f.message}};
        // The key is left out, not written as an empty list, when a finding has no place.
        if (!f.spans.empty()) one["spans"] = std::move(spans);
        list.push_back(std::move(one));
    }
    return list;
}

void WriteJson(std::ostream& out, const std::string& path, const carve::Found& f, bool check) {
    const carve::Claim& c = f.claim;
    const ExtensionRow* row = c.format->Row();
    Json j = {{"path", path}};
    // Dump would replace the invalid bytes in "path", so the exact name goes along in Base64, and
    // only when it is needed.
    if (!IsUtf8(path)) j["path_bytes"] = Base64(path);
    j["offset"] = c.offset;
    j["size"] = c.size;
    j["format"] = c.format->name;
    // A format without a row gives null here; the key itself is always present.
    j["content"] = row ? Json(row->name) : Json();
    j["confidence"] = ConfidenceName(c.evidence.confidence);
    j["evidence"] = c.evidence.evidence;
    j["verdict"] = check::VerdictName(f.verdict);
    if (c.inside) j["inside"] = *c.inside;
    if (check) j["findings"] = FindingsJson(f.findings);
    out << Dump(j) << '\n';
}

// Counts by format, then verdict, in the order first met.
class Counts {
public:
    void Add(const carve::Found& f) {
        ++total_;
        // Both lookups create what is missing, a new verdict starting from 0.
        ++byFormat_[std::string(f.claim.format->name)][std::string(check::VerdictName(f.verdict))];
    }
    // The JSON summary joins the records on `out` as one more line; the plain one goes to `err`,
    // so that `out` holds nothing but the listing.
    void Write(std::ostream& out, std::ostream& err, bool json, int blobs) const {
        if (json) {
            // Made an object at once, so that a run that found nothing writes {} and not null.
            Json formats = Json::object();
            for (const auto& [format, verdicts] : byFormat_)
                for (const auto& [verdict, n] : verdicts) formats[format][verdict] = n;
            out << Dump(Json{{"summary", {{"blobs", blobs}, {"found", total_}, {"formats", formats}}}}) << '\n';
            return;
        }
        err << "quorvane-info: " << total_ << (total_ == 1 ? " file" : " files") << " found in " << blobs
            << (blobs == 1 ? " blob\n" : " blobs\n");
        for (const auto& [format, verdicts] : byFormat_) {
            err << "  " << format << ':';
            bool first = true;
            for (const auto& [verdict, n] : verdicts) {
                err << (first ? " " : ", ") << n << ' ' << verdict;
                first = false;
            }
            err << '\n';
        }
    }
    int64_t Total() const { return total_; }

private:
    int64_t total_ = 0;
    // Sorted by key, so both summaries list formats and verdicts in byte order of their names.
    std::map<std::string, std::map<std::string, int64_t>> byFormat_;
};

}  // namespace

// Returns 0 only when something was found, every blob opened and no extraction failed or met an
// existing file; otherwise 1.
int Carve(const CarveOptions& opt, std::ostream& out, std::ostream& err) {
    std::optional<Extractor> extractor;
    if (!opt.extract.empty()) {
        std::string reason;
        // Opened before any blob, so that an unusable target ends the run before anything is
        // listed.
        extractor = Extractor::Open(opt.extract, reason);
        if (!extractor) {
            err << "quorvane-info: " << opt.extract << ": " << reason << '\n';
            return 1;
        }
    }
    carve::Options options;
    options.sector = opt.sector;
    Counts counts;
    int status = 0;
    int blobs = 0;
    for (const std::string& path : opt.files) {  // ends after the last blob, or at a failed extraction
        std::string reason;
        const auto blob = carve::Blob::Open(path, reason);
        if (!blob) {
            err << "quorvane-info: " << path << ": " << reason << '\n';
            status = 1;
            continue;
        }
        // Blobs that could not be opened are not counted in the summary.
        ++blobs;
        Progress progress(opt.progress, static_cast<uint64_t>(blob->Length()), ProgressUnits::Bytes);
        bool stopped = false;
        const auto emit = [&](carve::Found&& f) {
            // `emit` returns nothing to the scan, so after a failed extraction the files still
            // arriving are dropped here, neither listed nor counted.
            if (stopped) return;
            progress.Erase();
            if (opt.json)
                WriteJson(out, path, f, opt.check);
            else
                WritePlain(out, path, f, opt.check);
            // Listing and counting come before extraction: a file that then fails to extract is
            // still in both.
            counts.Add(f);
            if (!extractor) return;
            // The ending comes from the format that walks the file, not the one reported: a
            // BigTIFF takes that of TIFF.
            const std::string name = ExtractedName(path, f.claim.offset, f.claim.walkedAs->key);
            std::string why;
            switch (extractor->Write(blob->Fd(), f.claim.offset, f.claim.size, name, why)) {
                case Extractor::Outcome::Written: break;
                case Extractor::Outcome::Exists:
                    err << "quorvane-info: " << extractor->Dir() << '/' << name << ": exists, not overwritten\n";
                    // An existing file marks the run as failed, but the scan and later extractions
                    // go on.
                    status = 1;
                    break;
                case Extractor::Outcome::Failed:
                    err << "quorvane-info: cannot extract: " << why << "; stopping\n";
                    status = 1;
                    stopped = true;
                    break;
            }
        };
        // The scan settles its files a stretch at a time: their lines go out
        // together, each batch before the progress line is drawn again.
        const auto tick = [&](int64_t done) {
            out.flush();
            progress.SetDone(static_cast<uint64_t>(done));
            progress.Tick();
        };
        progress.Tick();
        carve::Scan(*blob, options, opt.jobs, emit, tick);
        // Sends out lines written since the last tick before the progress line is finished.
        out.flush();
        progress.Finish();
        if (stopped) break;
    }
    // Also reached after a failed extraction, with the counts up to that point.
    if (opt.summary) counts.Write(out, err, opt.json, blobs);
    if (counts.Total() == 0) return 1;
    return status;
}

}  // namespace quorvane::cli
