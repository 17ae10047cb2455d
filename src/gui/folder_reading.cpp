// SPDX-License-Identifier: Apache-2.0
#include "gui/folder_reading.h"

#include <QCollator>
#include <QDir>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace quorvane::gui {

namespace {

const QCollator& NameCollator() {
    static const QCollator collator = [] {
        // The C locale's collation is by code point ("Zeta" before "alpha",
        // "img_10" before "img_9"): there, names are sorted as in English.
        QCollator c(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The kind of an entry, following links; d_type spares a stat for most.
mode_t KindOf(int folderFd, const dirent& entry) {
    if (entry.d_type == DT_REG) return S_IFREG;
    if (entry.d_type == DT_DIR) return S_IFDIR;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return 0;
    struct stat st {};
    if (::fstatat(folderFd, entry.d_name, &st, 0) != 0) return 0;
    return st.st_mode & S_IFMT;
}

// Sorting by precomputed keys: a 20,000-file folder sorts in milliseconds.
void SortNames(std::vector<QByteArray>& names) {
    struct Keyed {
        QCollatorSortKey key;
        QByteArray name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (QByteArray& name : names) keyed.push_back({NameCollator().sortKey(ShownName(name)), std::move(name)});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    for (size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].name);
}

// Latin-1 maps every byte to one character and back, so Qt's path tidying
// works on any name.
QString Bytes(const QByteArray& path) { return QString::fromLatin1(path); }

}  // namespace

FolderContents ReadFolder(const QByteArray& folder) {
    FolderContents contents;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir) {
        contents.error = errno;
        return contents;
    }
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.') continue;
        const mode_t kind = KindOf(fd, *entry);
        if (kind == S_IFREG) contents.files.emplace_back(entry->d_name);
        if (kind == S_IFDIR) contents.folders.emplace_back(entry->d_name);
    }
    SortNames(contents.files);
    SortNames(contents.folders);
    return contents;
}

QString ShownName(const QByteArray& name) {
    QString shown = QString::fromUtf8(name);
    // A newline or another control code would break the row, or end it
    // unseen: each is drawn as its symbol from Control Pictures (U+2400 on),
    // a newline as the one for newline, ␤.
    for (QChar& c : shown) {
        if (c == QLatin1Char('\n')) c = QChar(char16_t(0x2424));
        else if (c.unicode() < 0x20) c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7f) c = QChar(char16_t(0x2421));
    }
    return shown;
}

bool NameLess(const QByteArray& a, const QByteArray& b) {
    const int order = NameCollator().compare(ShownName(a), ShownName(b));
    return order != 0 ? order < 0 : a < b;
}

QByteArray AbsolutePath(const QByteArray& path, const QByteArray& base) {
    const QByteArray absolute = path.startsWith('/') ? path : base + '/' + path;
    return QDir::cleanPath(Bytes(absolute)).toLatin1();
}

QByteArray Joined(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

}  // namespace quorvane::gui
