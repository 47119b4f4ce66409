#pragma once
// Renders the tokens of a text as the probe prints them ("LINE:START KIND TEXT").

#include "logic/jal_tokenizer.h"
#include "logic/line_utils.h"

#include <QString>
#include <QStringList>

#include <string>

inline std::string render_tokens(const TSynJALSyn& h, const QString& text, TRangeState range = rsNormal) {
  std::string out;
  const QStringList lines = split_lines(text);
  for (int i = 0; i < lines.size(); ++i) {
    const TJALLineTokens t = h.tokenize_line(lines.at(i), range);
    range = t.range;
    for (const TJALToken& tok : t.tokens) {
      if (tok.kind == tkNull) continue;
      if (!out.empty()) out += " | ";
      out += QStringLiteral("%1:%2 %3 %4")
                 .arg(i + 1)
                 .arg(tok.start)
                 .arg(int(tok.kind))
                 .arg(lines.at(i).mid(tok.start, tok.length))
                 .toStdString();
    }
  }
  return out;
}
