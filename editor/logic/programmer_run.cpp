#include "programmer_run.h"

#include "line_utils.h"
#include "text_file.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <vector>
#include <optional>

QStringList programmer_device_list(const QString& program_folder) {
  QStringList names;
  const QString file = program_folder + QStringLiteral("/piclist.txt");
  if (QFileInfo(file).isFile()) {
    try {
      names = split_lines(read_text_file(file).text);
    } catch (const Ttext_file_error&) {
      names.clear();
    }
  } else {
    names = QStringLiteral("16F877A,16F877,16F628,16F84A,16F84,16C84,12C509A,12C509,12C508A,12C508,16F676,16F88")
                .split(QLatin1Char(','));
  }
  QStringList out;
  for (const QString& n : names) {
    const QString t = trim_blanks(n).toUpper();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

QString FindDeviceName(const QStringList& include_names, const QStringList& devices) {
  for (const QString& include : include_names) {
    const int cut = int(include.indexOf(QLatin1Char('_')));
    const QString prefix = (cut < 0 ? include : include.left(cut)).toUpper();
    for (const QString& d : devices)
      if (prefix.contains(d)) return d;
  }
  return {};
}

namespace {

struct Ttoken {
  QString text;
  bool quoted = false;
};

// Blanks separate arguments; double quotes group and are removed.
std::vector<Ttoken> split_template(const QString& t) {
  std::vector<Ttoken> out;
  Ttoken cur;
  bool in_token = false, in_quotes = false;
  for (QChar c : t) {
    if (c == QLatin1Char('"')) {
      in_quotes = !in_quotes;
      in_token = true;
      cur.quoted = true;
    } else if (!in_quotes && c.unicode() <= ' ') {
      if (in_token) out.push_back(cur);
      cur = {};
      in_token = false;
    } else {
      cur.text += c;
      in_token = true;
    }
  }
  if (in_token) out.push_back(cur);
  return out;
}

}  // namespace

QStringList programmer_arguments(const QString& template_text, const QString& hex_file, const QString& device) {
  std::vector<Ttoken> tokens = split_template(template_text);
  const QString name = QFileInfo(hex_file).fileName();
  struct Tplaceholder {
    const char* text;
    Qt::CaseSensitivity cs;
    QString value;
  };
  const std::array<Tplaceholder, 5> placeholders{{{"%F", Qt::CaseSensitive, hex_file},
                                                  {"%f", Qt::CaseSensitive, hex_file},
                                                  {"%N", Qt::CaseSensitive, name},
                                                  {"%n", Qt::CaseSensitive, name},
                                                  {"%D", Qt::CaseInsensitive, device}}};
  // Find every first occurrence in the template as written, then replace:
  // a replaced value is never searched again.
  struct Thit {
    size_t token;
    int at;
    int length;
    QString value;
  };
  std::vector<Thit> hits;
  const auto taken = [&](size_t token, int at) {
    for (const Thit& h : hits)
      if (h.token == token && at < h.at + h.length && h.at < at + 2) return true;
    return false;
  };
  for (const Tplaceholder& p : placeholders) {
    bool found = false;
    for (size_t i = 0; i < tokens.size() && !found; ++i) {
      int from = 0;
      while (true) {
        const int at = int(tokens[i].text.indexOf(QLatin1String(p.text), from, p.cs));
        if (at < 0) break;
        if (!taken(i, at)) {
          hits.push_back({i, at, 2, p.value});
          found = true;
          break;
        }
        from = at + 1;
      }
    }
  }
  // Right to left inside each argument keeps the earlier positions valid.
  std::sort(hits.begin(), hits.end(),
            [](const Thit& a, const Thit& b) { return a.token != b.token ? a.token < b.token : a.at > b.at; });
  for (const Thit& h : hits) tokens[h.token].text.replace(h.at, h.length, h.value);
  QStringList out;
  for (const Ttoken& t : tokens)
    // An unquoted argument that became empty is gone, as a shell drops it.
    if (!t.text.isEmpty() || t.quoted) out << t.text;
  return out;
}

QString programmer_question(const QString& hex_file) {
  return QStringLiteral("Execute Programmer Application with hex file %1 ?").arg(QFileInfo(hex_file).fileName());
}

QString programmer_missing_message() {
  return QStringLiteral("Programmer executable name not defined.\nYou can define it from Compile-Options menu.");
}
