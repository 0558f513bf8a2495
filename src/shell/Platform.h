#pragma once

// The platform layer: message boxes, questions, the beep, the clipboard and screen metrics.
// Every message of the program goes through here, so tests can record messages and answer
// questions without a modal box blocking a headless run.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QMimeData;
class QWidget;

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// A message box with an icon, a title and a text, and an OK button.
void ShowMessage(const QString &text, const QString &title, MessageIcon icon);

// A question with Yes/No or Yes/No/Cancel; the answer the user gave (closing the box is Cancel
// for Yes/No/Cancel and No for Yes/No). captions, when given, name the buttons in their order
// (Yes, No, Cancel) instead of "&Sim", "&Não" and "Cancelar". defaultAnswer, when given, is the
// button that Enter presses.
Answer Ask(const QString &text, const QString &title, MessageIcon icon, Buttons buttons,
           const QStringList &captions = {}, std::optional<Answer> defaultAnswer = {});

// A password typed into a box that does not show it; nothing when the user cancelled.
std::optional<QString> AskPassword(const QString &text, const QString &title);

void Beep();

// A file name asked in the platform's file dialog, in the dialog parent's folder of choice
// (suggested): a file to open, one to save (asking before an existing one is replaced) or one
// to save or create whose replacement the caller settles. A name without the suffix, when one is
// given (".pdf"), gets it. Empty when the user declined.
enum class FileQuestion { Open, Save, SaveOrCreate };
QString AskFileName(QWidget *parent, FileQuestion question, const QString &title,
                    const QString &suggested, const QString &filter, const QString &suffix = {});

// Test hook: while set, it answers every file question instead of the dialog (an empty name
// declines); an empty function removes it.
void SetFileQuestion(std::function<QString()> answer);

// The busy mouse pointer over the whole program, on or off (never stacked).
void SetBusyPointer(bool busy);
bool IsBusyPointer();

// Enter (or the keypad's Enter) on a focused push button presses it, in every window of the
// program, as on the desktop its users come from; Qt leaves it to dialogs' default buttons.
void InstallEnterPressesFocusedButton();

// Clipboard: plain text, or mime data (a chart picture).
void SetClipboardText(const QString &text);
void SetClipboardData(QMimeData *data); // takes ownership
QString ClipboardText();

// Screen metrics. The old layouts speak in twips: 15 twips a logical pixel.
inline constexpr double TwipsPerPixel = 15.0;
int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);

// Test hook: while installed, messages are recorded instead of shown, questions are answered
// from a queue (an empty queue answers No for Yes/No and Cancel for Yes/No/Cancel and records
// the question all the same), and beeps are counted.
struct RecordedMessage
{
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    Buttons buttons = Buttons::Ok;       // Ok for a message, otherwise a question
    QStringList captions;                // the buttons' own names, when the question gave them
    std::optional<Answer> defaultAnswer; // the button Enter presses, when the question chose it
    bool password = false;               // a password prompt
};

class MessageRecorder
{
public:
    MessageRecorder();  // installs the hook
    ~MessageRecorder(); // removes it

    void queueAnswer(Answer answer);
    // What the next password prompt gets (an empty queue cancels it).
    void queuePassword(const std::optional<QString> &password);
    const std::vector<RecordedMessage> &messages() const { return m_messages; }
    void clear()
    {
        m_messages.clear();
        m_beeps = 0;
    }
    int beeps() const { return m_beeps; }
    // Called just before a question returns its answer, for tests that look at the state then.
    std::function<void(const RecordedMessage &)> onMessage;

private:
    friend void ShowMessage(const QString &, const QString &, MessageIcon);
    friend Answer Ask(const QString &, const QString &, MessageIcon, Buttons, const QStringList &,
                      std::optional<Answer>);
    friend std::optional<QString> AskPassword(const QString &, const QString &);
    friend void Beep();

    std::vector<RecordedMessage> m_messages;
    std::vector<Answer> m_answers;
    std::vector<std::optional<QString>> m_passwords;
    int m_beeps = 0;
};
