#pragma once

class QLocale;
class QString;

// Loads English's singular and plural forms of the texts that hold a count,
// always, and the program's translation for the first of the locale's
// languages that has one, with Qt's own (standard buttons, the file model's
// headers), so that the window speaks one language. English, the source,
// needs nothing more. Returns the language loaded ("de"), or an empty string
// for English or a language without a translation.
QString install_translations(const QLocale &locale);
// Removes what install_translations loaded.
void remove_translations();
