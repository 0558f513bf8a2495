#pragma once

// Qt's own texts (standard buttons, the print dialogs, the text boxes' context menus, the child
// windows' system menu) in Brazilian Portuguese, like the rest of the program, whatever the
// desktop's language. Returns false when Qt's translations are not installed; the program then
// goes on with Qt's English texts.
bool InstallQtTranslations();
