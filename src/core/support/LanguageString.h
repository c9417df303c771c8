#pragma once
// Localized texts by text id ("0037", "10980") in the language the user selected. The tables
// are built in at ":/lang/<folder>/strings.json". A build may swap ids for its own through the
// login settings' product localization list. Any thread may call these.
#include <QString>
#include <cstdint>
#include <memory>

class LoginInputdata;

// What the texts need of the running application: the language the user selected and the login
// settings, whose product localization list substitutes text ids.
struct TextSettings {
    int64_t language = 0;
    std::shared_ptr<const LoginInputdata> loginSettings;
};

class LanguageString {
public:
    // The texts do not know who keeps these settings: the keeper (the application delegate)
    // installs a function that reads them. Without one, English and no substitutions.
    using TextSettingsSource = TextSettings (*)();
    static void setTextSettingsSource(TextSettingsSource source);
    static TextSettings textSettings();

    // The text of the (substituted) id in the language of that index (0 English, 1 Chinese,
    // 2 Nepali, 3 Dari, 4 Pashto, 5 Arabic, 6 Russian; anything else English). An id missing
    // from the table gives the id itself, no id gives "", a language without a table gives a
    // null text.
    static QString stringforSelectedLanguage(int64_t language, const QString &key);
    // The same in the selected language of the text settings.
    static QString stringForKey(const QString &key);
    // Pads an id of one to three characters with leading zeros to four.
    static QString setLanguageKey(const QString &key);
    // The build's substitute for the id (from the text settings' login settings), or the id itself.
    static QString getProductBasedKeyForKey(const QString &key);
    // The resource folder of a language index.
    static QString languageFolder(int64_t language);
};
