// SPDX-License-Identifier: Apache-2.0
// Why a list is empty, said inside it in greyed text, as file managers do,
// rather than in a box: the list's own place tells what it is about.
#pragma once

#include <QString>

class QAbstractItemView;

namespace quorvane::gui {

// Paints `note` in the view's viewport (from its paintEvent) when its model
// has no rows; nothing when the note is empty.
void PaintEmptyNote(QAbstractItemView& view, const QString& note);

}  // namespace quorvane::gui
