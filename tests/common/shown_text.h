#pragma once
// Whether an edit shows its whole text: its first character and its last at
// once, none scrolled out of sight and none under what stands in the edit's
// text margins (a list edit's button).

#include <QLineEdit>

inline bool ShowsWholeText(QLineEdit& edit)
{
    // The edit works out how far it scrolls its text when it paints; the
    // cursor's place is where an input method would put its window.
    const auto cursorX = [&edit] {
        edit.grab();
        return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    edit.end(false);
    const int last = cursorX();
    edit.home(false);
    const int first = cursorX();
    const int advance = edit.fontMetrics().horizontalAdvance(edit.text());
    // Scrolled, the text's start moves out on the left while its end stays
    // at the room's right edge: the cursor travels less than the text is
    // long. One pixel of rounding either way.
    const bool unscrolled = last - first >= advance - 1;
    const bool clearOfTheMargin = last <= edit.width() - edit.textMargins().right();
    return unscrolled && clearOfTheMargin;
}
