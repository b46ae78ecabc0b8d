#pragma once

class QLocale;
class QString;

// Loads the program's translation for the first of the locale's languages that
// has one, and with it Qt's own (standard buttons, the file model's headers),
// so that the window speaks one language. English, the source, needs none.
// Returns the language loaded ("de"), or an empty string.
QString install_translations(const QLocale &locale);
// Removes what install_translations loaded.
void remove_translations();
