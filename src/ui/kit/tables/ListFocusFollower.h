#pragma once

class QAbstractItemView;

namespace listfocus {

// Qt reports a list's current row as focused to assistive technology whether or not the list has
// the keyboard focus. The row is current only while the list has the focus: it stops being current
// when the focus leaves and is current again when the focus comes back.
void followKeyboardFocus(QAbstractItemView *view);

} // namespace listfocus
