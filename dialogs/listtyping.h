#pragma once
// How an editable combo box takes the keys typed into it: in its edit, or
// into its list while the list is down (the keys then reach the list, and
// are put into the edit from there). Picking an entry of the list with the
// arrows or the mouse still writes that entry, whatever was typed.

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;

// What a box makes of the keys typed into it.
enum class TTypedText {
    // A number, or any text the list only offers: taken as typed.
    AsIs,
    // The name of something the list holds all of (a font family):
    // completed to it.
    CompletesNames,
};

// The text typed is the text taken: nothing typed is completed from the
// list (20 typed stays 20 where the list offers 200). The first key typed
// into the dropped list replaces the value the box shows, as a key typed
// over a value all selected does, and the keys after it are added; Enter
// closes the list on what was typed and hands it to entered, when given.
void TakeTypedTextAsIs(QComboBox* box, std::function<void(const QString& typed)> entered = {});

// A box of names: what is typed, in its edit or into its dropped list, is
// completed inline to the first entry that starts with it, letter case
// aside, the rest selected so that the next key types over it, as Qt's
// editable combo box completes; Backspace takes the completion away
// without completing again. In the dropped list the entry completed to is
// marked, and Enter picks it; with none marked, Enter takes what was typed
// as TakeTypedTextAsIs does.
void CompleteTypedNames(QComboBox* box, std::function<void(const QString& typed)> entered = {});

// A one-line edit of names completes in it as a box of names does.
void CompleteTypedNames(QLineEdit* edit, const QStringList& names);

// The box set to take typed text so.
void SetTypedText(QComboBox* box, TTypedText typing, std::function<void(const QString& typed)> entered = {});
