// Qt's own texts speak Portuguese, like the rest of the program.

#include "TestSupport.h"
#include "shell/Translations.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

#include <memory>

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void qtTextsArePortuguese();
};

void TestTranslations::qtTextsArePortuguese()
{
    // Loads Qt's own translations into the application; a false result fails the test at once,
    // before any widget text is checked.
    QVERIFY(InstallQtTranslations());

    QLineEdit box;
    // The standard context menu is handed to the caller, so the unique_ptr deletes it when the
    // test ends.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList menuTexts;
    // Each action text carries its shortcut after a tab, so only the part before the tab is
    // compared.
    for (const QAction *item : menu->actions())
        menuTexts << item->text().section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(menuTexts.contains(QStringLiteral("&Desfazer")), qPrintable(menuTexts.join('|')));

    QMdiSubWindow child;
    QStringList systemTexts;
    for (const QAction *item : child.systemMenu()->actions())
        systemTexts << item->text();
    // On failure the message lists every text found, joined by '|'.
    QVERIFY2(systemTexts.contains(QStringLiteral("Fe&char")), qPrintable(systemTexts.join('|')));

    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Cancel);
    // The box builds its Cancel button itself, so its text comes from Qt's translation.
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

VELTRIO_GUI_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
