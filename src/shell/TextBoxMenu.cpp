/*
 * Builds the text boxes' standard context menu with the Select All entry's shortcut text and
 * shortcut removed, and shows it as a popup that deletes itself.
 */
#include "TextBoxMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

QMenu *TextBoxMenu(QLineEdit *box)
{
    QMenu *menu = box->createStandardContextMenu();
    // Qt writes the shortcut after a Tab in the entry's text.
    const QString selectAll =
        QLatin1Char('\t') +
        QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText);
    for (QAction *entry : menu->actions()) {
        // Matches on the shortcut suffix rather than the caption, so a translated caption is still
        // found.
        if (entry->text().endsWith(selectAll)) {
            entry->setText(entry->text().chopped(selectAll.size()));
            entry->setShortcut({});
        }
    }
    return menu;
}

void ShowTextBoxMenu(QLineEdit *box, const QPoint &globalPos)
{
    QMenu *menu = TextBoxMenu(box);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}
