/*
 * Chooses between Japanese and English from the session's first interface language and installs
 * translators on the application object. The two loaders act in opposite sessions: the program's
 * catalogue is loaded outside Japanese, Qt's own inside it.
 */
#include "platform/qt/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/posix/fallback_log.h"
#include "platform/qt/qt_desktop.h"

namespace somorea::platform::qt {

// Just the first entry counts, so en-US before ja-JP is not Japanese; the separator keeps a code
// like jam from matching.
bool JapaneseSession() {
  const QStringList languages = QLocale::system().uiLanguages();
  return !languages.isEmpty() && (languages.front() == QLatin1String("ja") ||
                                  languages.front().startsWith(QLatin1String("ja-")) ||
                                  languages.front().startsWith(QLatin1String("ja_")));
}

void UseUserLanguage() {
  if (JapaneseSession()) return;  // the sources are the Japanese texts
  // The application object must exist already: as parent it owns the translator, which has to
  // outlive its use in lookups.
  auto* translator = new QTranslator(QCoreApplication::instance());
  // Embedded in the program by the build (qt_add_translations).
  if (translator->load(QStringLiteral(":/i18n/somorea_en.qm"))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
    LogFallbackOnce(QStringLiteral("language: no English texts built in; showing Japanese"));
  }
}

void UseQtOwnTexts() {
  static bool loaded = false;
  if (loaded) return;
  // Set before loading, so a failed load is not tried again.
  loaded = true;
  if (!JapaneseSession()) return;  // Qt's own texts are English
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

// Without a matching translation the source text itself comes back.
QString ProgramText(const char* context, const char* source) {
  return QCoreApplication::translate(context, source);
}

std::string QtDesktop::text(UiText text) const {
  return ProgramText(text.context, text.source).toStdString();
}

}  // namespace somorea::platform::qt
