/*
 * Puts the platform services (message boxes, the password prompt, the beep, file dialogs, the busy
 * pointer, the clipboard and twip conversion) behind free functions. While a MessageRecorder is
 * alive it is registered in a file-level pointer. Each message function then records the request
 * and takes its answer from the recorder's queues instead of showing a dialog. SetFileQuestion
 * does the same for file names. A key filter, installed once on the application, lets Return click
 * the focused push button.
 */
#include "Platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <utility>

namespace {

// Points to the most recently built recorder and is cleared only by that recorder's destructor, so
// with two recorders alive, destroying the newer one leaves none registered.
MessageRecorder *g_recorder = nullptr;
// When set, AskFileName takes every name from it, whatever kind of question is asked.
std::function<QString()> g_fileAnswer;

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Null when no window of the application is active, and the boxes are then top-level.
QWidget *DialogParent()
{
    return QApplication::activeWindow();
}

} // namespace

void ShowMessage(const QString &text, const QString &title, MessageIcon icon)
{
    if (g_recorder) {
        // The entry is pushed before onMessage runs, so the callback already finds it in the list.
        RecordedMessage message{text, title, icon, Buttons::Ok, {}, {}, false};
        g_recorder->m_messages.push_back(message);
        if (g_recorder->onMessage)
            g_recorder->onMessage(message);
        return;
    }
    QMessageBox box(BoxIcon(icon), title, text, QMessageBox::Ok, DialogParent());
    box.exec();
}

Answer Ask(const QString &text, const QString &title, MessageIcon icon, Buttons buttons,
           const QStringList &captions, std::optional<Answer> defaultAnswer)
{
    if (g_recorder) {
        RecordedMessage message{text, title, icon, buttons, captions, defaultAnswer, false};
        g_recorder->m_messages.push_back(message);
        // When the queue is empty, YesNoCancel gives Cancel, YesNo gives No and any other button
        // set gives Ok. Otherwise the oldest queued answer is taken and removed.
        Answer answer = buttons == Buttons::YesNoCancel ? Answer::Cancel
                        : buttons == Buttons::YesNo     ? Answer::No
                                                        : Answer::Ok;
        if (!g_recorder->m_answers.empty()) {
            answer = g_recorder->m_answers.front();
            g_recorder->m_answers.erase(g_recorder->m_answers.begin());
        }
        if (g_recorder->onMessage)
            g_recorder->onMessage(message);
        return answer;
    }

    QMessageBox::StandardButtons standard = QMessageBox::Ok;
    if (buttons == Buttons::YesNo)
        standard = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::YesNoCancel)
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(BoxIcon(icon), title, text, standard, DialogParent());
    // Captions go by position to the buttons the box actually has, in the order Yes, No, Cancel.
    // For example, YesNo with captions {"A", "B"} sets Yes to "A" and No to "B". Missing captions
    // keep these defaults, and an Ok box uses none of them.
    const std::pair<QMessageBox::StandardButton, QString> texts[] = {
        {QMessageBox::Yes, QStringLiteral("&Sim")},
        {QMessageBox::No, QStringLiteral("&Não")},
        {QMessageBox::Cancel, QStringLiteral("Cancelar")}};
    int index = 0;
    for (const auto &[button, caption] : texts)
        if (QAbstractButton *b = box.button(button))
            b->setText(captions.value(index++, caption));
    if (buttons == Buttons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    if (defaultAnswer) {
        // Any answer other than Yes, No or Cancel makes Ok the default button.
        const QMessageBox::StandardButton enter = *defaultAnswer == Answer::Yes  ? QMessageBox::Yes
                                                  : *defaultAnswer == Answer::No ? QMessageBox::No
                                                  : *defaultAnswer == Answer::Cancel
                                                      ? QMessageBox::Cancel
                                                      : QMessageBox::Ok;
        box.setDefaultButton(enter);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        // Any other result, such as Cancel or closing the box, is No for a YesNo box and Cancel
        // otherwise.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

std::optional<QString> AskPassword(const QString &text, const QString &title)
{
    if (g_recorder) {
        RecordedMessage message{text, title, MessageIcon::Question, Buttons::Ok, {}, {}, true};
        g_recorder->m_messages.push_back(message);
        std::optional<QString> password;
        // A queued nullopt acts as a cancelled prompt, and so does an empty queue.
        if (!g_recorder->m_passwords.empty()) {
            password = g_recorder->m_passwords.front();
            g_recorder->m_passwords.erase(g_recorder->m_passwords.begin());
        }
        if (g_recorder->onMessage)
            g_recorder->onMessage(message);
        return password;
    }
    QInputDialog dialog(DialogParent());
    dialog.setObjectName(QStringLiteral("dlgSenha"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(text);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancelling gives nullopt, which is kept apart from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void Beep()
{
    if (g_recorder) {
        ++g_recorder->m_beeps;
        return;
    }
    QApplication::beep();
}

QString AskFileName(QWidget *parent, FileQuestion question, const QString &title,
                    const QString &suggested, const QString &filter, const QString &suffix)
{
    QString name;
    if (g_fileAnswer)
        name = g_fileAnswer();
    else if (question == FileQuestion::Open)
        name = QFileDialog::getOpenFileName(parent, title, suggested, filter);
    else
        name = QFileDialog::getSaveFileName(parent, title, suggested, filter, nullptr,
                                            question == FileQuestion::SaveOrCreate
                                                ? QFileDialog::DontConfirmOverwrite
                                                : QFileDialog::Options());
    // An empty name, as from a cancelled dialog, stays empty. The suffix is added only when the
    // name does not already end with it in any case, so "lote" with ".dat" becomes "lote.dat"
    // while "LOTE.DAT" is kept.
    if (!name.isEmpty() && !suffix.isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive))
        name += suffix;
    return name;
}

void SetFileQuestion(std::function<QString()> answer)
{
    g_fileAnswer = std::move(answer);
}

void SetBusyPointer(bool busy)
{
    // At most one wait cursor is pushed. Clearing pops every override cursor, including ones set
    // elsewhere, so nested busy calls are not counted.
    if (busy && !QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy)
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

bool IsBusyPointer()
{
    // True for any override cursor, not only the wait cursor.
    return QApplication::overrideCursor() != nullptr;
}

void SetClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void SetClipboardData(QMimeData *data)
{
    QGuiApplication::clipboard()->setMimeData(data);
}

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

int TwipsToPixels(double twips)
{
    // std::lround rounds to the nearest pixel, with halves rounded away from zero.
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

double PixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

MessageRecorder::MessageRecorder()
{
    g_recorder = this;
}

MessageRecorder::~MessageRecorder()
{
    if (g_recorder == this)
        g_recorder = nullptr;
}

void MessageRecorder::queueAnswer(Answer answer)
{
    m_answers.push_back(answer);
}

void MessageRecorder::queuePassword(const std::optional<QString> &password)
{
    m_passwords.push_back(password);
}

namespace {

class EnterPressesFocusedButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Only the keypad modifier is allowed, so the keypad Enter key also works. Enter with
        // Shift, Ctrl or Alt passes through to the widget.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The filter acts only when the key event is sent to the focused push button itself.
        // Returning true consumes the event after the click.
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

} // namespace

void InstallEnterPressesFocusedButton()
{
    // The QPointer becomes null if the filter is destroyed together with the application, so a
    // later application object can install a new one. Without an application nothing is installed.
    static QPointer<EnterPressesFocusedButton> installed;
    if (installed || !qApp)
        return;
    installed = new EnterPressesFocusedButton(qApp);
    qApp->installEventFilter(installed);
}
