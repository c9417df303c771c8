/*
 * Looks up localized texts: a language index picks a resource folder, whose strings.json is parsed
 * once into a cached id-to-text hash. An id is first passed through the login settings' product
 * localization list. The settings come from a function pointer held in an atomic, so any thread
 * may install or read it. The parsed tables sit in a function-local map behind a mutex. A table
 * that fails to load is cached as an empty optional, so that folder is not opened again.
 */
#include "support/LanguageString.h"

#include "support/LoginInputdata.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>

namespace {

using Table = QHash<QString, QString>;

// Gives none when the resource cannot be opened or its root is not a JSON object; entries whose
// value is not a string are dropped without warning.
std::optional<Table> readTable(const QString &folder)
{
    QFile file(QStringLiteral(":/lang/%1/strings.json").arg(folder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) {
        qWarning().noquote() << "language table" << folder << "is not a JSON object";
        return std::nullopt;
    }
    Table table;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            table.insert(it.key(), it.value().toString());
    }
    return table;
}

// The built-in tables never change while the program runs, so each is parsed once; the
// windows look up every label on every language change.
const std::optional<Table> &tableFor(const QString &folder)
{
    static std::mutex mutex;
    // Keyed by folder name; a cached none stays none for the rest of the run.
    static QHash<QString, std::optional<Table>> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(folder);
    if (it == tables.end())
        it = tables.insert(folder, readTable(folder));
    return it.value();
}

std::atomic<LanguageString::TextSettingsSource> g_textSettingsSource{nullptr};

} // namespace

void LanguageString::setTextSettingsSource(TextSettingsSource source)
{
    g_textSettingsSource.store(source);
}

TextSettings LanguageString::textSettings()
{
    const TextSettingsSource source = g_textSettingsSource.load();
    // With no source installed, the defaults give language 0 (English) and no login settings.
    return source ? source() : TextSettings{};
}

QString LanguageString::languageFolder(int64_t language)
{
    static const std::array<const char *, 7> folders = {"en", "zh-Hans", "ne", "fa-AF", "ps-AF", "ar", "ru"};
    // Compared unsigned, so a negative index falls through to English like a large one.
    const uint64_t index = static_cast<uint64_t>(language);
    // Examples: 3 gives "fa-AF"; 9 is past the seven folders and gives "en"; -1 becomes a huge
    // unsigned value and also gives "en".
    return QString::fromLatin1(index < folders.size() ? folders[index] : folders[0]);
}

QString LanguageString::stringforSelectedLanguage(int64_t language, const QString &key)
{
    const QString id = getProductBasedKeyForKey(key);
    const std::optional<Table> &table = tableFor(languageFolder(language));
    // A missing table is checked before the id, so a language without a table gives a null text
    // even for an empty id.
    if (!table)
        return QString();
    if (id.isEmpty())
        return QStringLiteral("");
    // A missing translation shows its id, so it is seen rather than blank.
    return table->value(id, id);
}

QString LanguageString::stringForKey(const QString &key)
{
    return stringforSelectedLanguage(textSettings().language, key);
}

QString LanguageString::setLanguageKey(const QString &key)
{
    // "37" becomes "0037" and "5" becomes "0005"; "12345" and "" come back unchanged.
    if (key.isEmpty() || key.size() >= 4)
        return key;
    return QString(4 - key.size(), u'0') + key;
}

QString LanguageString::getProductBasedKeyForKey(const QString &key)
{
    // The local shared_ptr keeps the settings alive for this lookup, even if the source hands out
    // new ones meanwhile.
    const std::shared_ptr<const LoginInputdata> settings = textSettings().loginSettings;
    if (!settings)
        return key;
    return settings->productLocalizationList.value(key, key);
}
