#include "qt/theme_icons.h"

#include "base/icon_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pqt {

namespace {

// A file's or folder's time of last change, in nanoseconds; none where it cannot be read.
std::optional<int64_t> changed_at(const QString& path) {
  struct stat s;
  if (::stat(QFile::encodeName(path).constData(), &s) != 0) return std::nullopt;
  return int64_t(s.st_mtim.tv_sec) * 1'000'000'000 + s.st_mtim.tv_nsec;
}

// A theme folder's cache, where Qt would trust it too: not older than the theme folder or any
// folder it lists.
std::optional<base::Ticon_cache> trusted_cache(const QString& folder) {
  const QString path = folder + QLatin1String("/icon-theme.cache");
  const std::optional<int64_t> made = changed_at(path);
  const std::optional<int64_t> folder_changed = changed_at(folder);
  if (!made || !folder_changed || *made < *folder_changed) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  base::Ticon_cache cache(file.readAll().toStdString());
  if (!cache.readable()) return std::nullopt;
  for (const std::string& listed : cache.folders()) {
    const std::optional<int64_t> changed = changed_at(folder + QLatin1Char('/') + QString::fromStdString(listed));
    if (changed && *changed > *made) return std::nullopt;
  }
  return cache;
}

std::optional<QStringList> inherited_themes(const QString& index_path) {
  QFile file(index_path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const std::optional<std::vector<std::string>> themes = base::inherited_themes(file.readAll().toStdString());
  if (!themes) return std::nullopt;
  QStringList names;
  for (const std::string& theme : *themes) names << QString::fromStdString(theme);
  return names;
}

// Desktops whose own Qt plugin may give icons by name another way than Qt's loader.
bool lookup_is_qts_own() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME")) return false;
  const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper().split(QLatin1Char(':'));
  return !desktops.contains(QLatin1String("KDE"));
}

// The caches of every folder of every theme Qt would look in, for the current theme and
// search paths; none where one of them cannot be used.
class Tchain {
public:
  static const Tchain& current() {
    static Tchain chain;
    const QStringList key = QStringList{QIcon::themeName(), QIcon::fallbackThemeName()} + QIcon::themeSearchPaths();
    if (key != chain.key_) chain = Tchain(key);
    return chain;
  }

  const std::vector<base::Ticon_cache>* caches() const { return usable_ ? &caches_ : nullptr; }

private:
  Tchain() = default;
  explicit Tchain(QStringList key) : key_(std::move(key)) {
    const QString theme = QIcon::themeName();
    const QString fallback = QIcon::fallbackThemeName();
    if (theme.isEmpty() || !lookup_is_qts_own()) return;
    QStringList pending{theme};
    if (!fallback.isEmpty()) pending << fallback;
    QStringList seen;
    while (!pending.isEmpty()) {
      const QString name = pending.takeFirst();
      if (seen.contains(name)) continue;
      seen << name;
      QString index;
      for (const QString& path : QIcon::themeSearchPaths()) {
        const QString folder = QDir(path).path() + QLatin1Char('/') + name;
        if (!QFileInfo(folder).isDir()) continue;
        std::optional<base::Ticon_cache> cache = trusted_cache(folder);
        if (!cache) return;
        caches_.push_back(std::move(*cache));
        if (index.isEmpty() && QFileInfo::exists(folder + QLatin1String("/index.theme")))
          index = folder + QLatin1String("/index.theme");
      }
      // A theme without an index Qt replaces by the fallback theme, which is in the chain.
      if (index.isEmpty()) {
        pending << QStringLiteral("hicolor");
        continue;
      }
      std::optional<QStringList> parents = inherited_themes(index);
      if (!parents) return;
      if (parents->isEmpty() && !fallback.isEmpty()) *parents << fallback;
      if (!parents->contains(QLatin1String("hicolor"))) *parents << QStringLiteral("hicolor");
      pending << *parents;
    }
    usable_ = true;
  }

  QStringList key_;
  std::vector<base::Ticon_cache> caches_;
  bool usable_ = false;
};

}  // namespace

bool surely_not_in_theme(const QString& name) {
  if (name.isEmpty() || name.contains(QLatin1Char('/'))) return false;
  const std::vector<base::Ticon_cache>* caches = Tchain::current().caches();
  if (!caches) return false;
  // Qt tries the name, then the name cut short at its last dash, and so on.
  for (QString fragment = name; !fragment.isEmpty();) {
    const std::string bytes = fragment.toStdString();
    for (const base::Ticon_cache& cache : *caches) {
      const std::optional<bool> listed = cache.lists(bytes);
      if (!listed || *listed) return false;
    }
    const qsizetype dash = fragment.lastIndexOf(QLatin1Char('-'));
    if (dash < 0) break;
    fragment.truncate(dash);
  }
  // Then picture files of the whole name in the fallback folders.
  for (const QString& folder : QIcon::fallbackSearchPaths())
    for (const char* extension : {".png", ".xpm", ".svg"})
      if (changed_at(folder + QLatin1Char('/') + name + QLatin1String(extension))) return false;
  return true;
}

QIcon theme_icon(const QString& name) { return surely_not_in_theme(name) ? QIcon() : QIcon::fromTheme(name); }

}  // namespace pqt
