// SPDX-License-Identifier: Apache-2.0
// Reading a folder by the bytes of its path, as Linux names files: names that
// are not UTF-8 are listed too, and kept as they are on disk.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace quorvane::gui {

struct FolderContents {
    std::vector<QByteArray> files;    // regular files and links to them
    std::vector<QByteArray> folders;  // folders and links to them
    int error = 0;                    // errno when the folder cannot be read
};

// The entries of `folder` that do not start with a dot, each list in the
// order of NameLess. Nothing is opened but the folder itself; FIFOs, sockets,
// devices and dangling links are left out.
FolderContents ReadFolder(const QByteArray& folder);

// A name as the lists show it: UTF-8, with a replacement character for bytes
// that are not, and control codes (a newline) as their visible symbols (␤).
QString ShownName(const QByteArray& name);

// The order of the lists: natural and blind to case ("img2" before "IMG10"),
// the bytes breaking ties so no two names compare equal.
bool NameLess(const QByteArray& a, const QByteArray& b);

// `path` made absolute against `base` and tidied ("a/./b/../c" is "a/c"),
// byte for byte.
QByteArray AbsolutePath(const QByteArray& path, const QByteArray& base);

// `name` inside `folder`, with one '/' between them ("/" and "etc" make "/etc").
QByteArray Joined(const QByteArray& folder, const QByteArray& name);

// The folder part of an absolute path, and its last component.
QByteArray FolderOf(const QByteArray& path);
QByteArray NameOf(const QByteArray& path);

}  // namespace quorvane::gui
