#pragma once
// RTF and HTML renderings of JAL text, coloured by the JAL highlighter's
// tokens and attributes. Backgrounds are left out.

#include "jal_tokenizer.h"

#include <QByteArray>
#include <QString>

struct TExportFont {
  QString Name = QStringLiteral("Courier New");
  int Size = 10;  // points
};

// The part [start, end) of text (QChar indices; end -1 for the whole text).
// A block comment begun before start still colours the part as a comment.
QByteArray export_rtf(const TSynJALSyn& h, const QString& text, int start, int end, const QString& title,
                      const TExportFont& font);
// A whole HTML document ("font size 3").
QByteArray export_html(const TSynJALSyn& h, const QString& text, int start, int end, const QString& title,
                       const TExportFont& font);

inline QString rtf_filter() { return QStringLiteral("Rich Text Format (*.rtf)|*.rtf"); }
inline QString html_filter() { return QStringLiteral("HTML Document (*.htm,*.html)|*.htm;*.html"); }
