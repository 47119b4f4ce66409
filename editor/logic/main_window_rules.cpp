#include "main_window_rules.h"

#include "base/numbers.h"

#include <QFileInfo>

int dock_panel_width(int stored) { return stored > 0 ? stored : default_dock_width; }
int dock_panel_height(int stored) { return stored > 0 ? stored : default_dock_height; }

QRect default_window_placement(const QRect& available) {
  const int width = available.width() * 4 / 5;
  const int height = available.height() * 4 / 5;
  return QRect(available.x() + (available.width() - width) / 2, available.y() + (available.height() - height) / 2,
               width, height);
}

TStartupOpen startup_open_choice(int rgMRU_ItemIndex) {
  switch (rgMRU_ItemIndex) {
    case 1: return TStartupOpen::AllRecent;
    case 2: return TStartupOpen::LastMainFile;
    default: return TStartupOpen::Nothing;
  }
}

TExplorerAfterRefresh explorer_after_refresh(int rgExpCollapse_ItemIndex) {
  switch (rgExpCollapse_ItemIndex) {
    case 0: return TExplorerAfterRefresh::Collapse;
    case 1: return TExplorerAfterRefresh::Expand;
    default: return TExplorerAfterRefresh::Leave;
  }
}

QString main_caption(bool has_active_document, const QString& file_name, bool modified) {
  if (!has_active_document) return QStringLiteral("Quillbay ");
  return QStringLiteral("Quillbay - ") + file_name + (modified ? QStringLiteral("*") : QString());
}

QString caret_panel_text(int line, int column) {
  if (line <= 0 || column <= 0) return {};
  return QStringLiteral(" %1:%2 ").arg(line, 6).arg(column, 3);
}

QString untitled_title(int number) { return QStringLiteral("Untitled%1.jal").arg(number); }

QString file_title(const QString& file_name, int untitled_number) {
  if (!file_name.isEmpty()) return QFileInfo(file_name).fileName();
  return untitled_title(untitled_number);
}

QString save_question(const QString& file_title) {
  return QStringLiteral("File \"%1\" has changed.\n\nDo you want to save the modifications?")
      .arg(QFileInfo(file_title).fileName());
}

bool is_startup_placeholder(int open_documents, const QString& file_name, bool modified,
                            const QString& program_folder) {
  if (open_documents != 1 || modified) return false;
  const QString placeholder = program_folder + QStringLiteral("/Untitled.jal");
  return file_name.compare(placeholder, Qt::CaseInsensitive) == 0;
}

int main_file_tab(const QStringList& tab_hints, const QString& path) {
  for (int i = 0; i < tab_hints.size(); ++i)
    if (tab_hints.at(i) == path) return i;
  return -1;
}

bool set_as_main_enabled(bool has_active_document, const QString& file_name, const QString& main_file) {
  return has_active_document && file_name != main_file;
}

bool document_matches_hint(const QString& file_name, const QString& hint) {
  return !hint.isEmpty() && file_name.contains(hint);
}

QString file_extension(const QString& file_name) {
  const int dot = file_name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || file_name.indexOf(QLatin1Char('/'), dot) >= 0) return {};
  return file_name.mid(dot);
}

bool filter_serves_extension(const QString& filter, const QString& extension) {
  const QString e = extension.toLower();
  if (e.isEmpty()) return false;
  QString f = filter.toLower();
  const int bar = f.indexOf(QLatin1Char('|'));
  if (bar >= 0) f = f.mid(bar + 1);
  const int at = f.indexOf(e);
  if (at < 0) return false;
  const int behind = at + int(e.size());
  return behind == f.size() || f.at(behind) == QLatin1Char(';');
}

bool jal_highlighter_for(const QString& file_name) {
  if (file_name.isEmpty()) return false;
  return filter_serves_extension(QStringLiteral("JAL Files (*.jal)|*.jal"), file_extension(file_name));
}

int goto_line_answer(const QString& text) { return base::str_to_int32_def(text.toStdString(), 0); }

bool is_dropped_jal_file(const QString& file_name) { return file_name.toLower().contains(QLatin1String(".jal")); }

QString handed_over_message(const QString& program_folder, const QStringList& files) {
  const QString running = QStringLiteral("Quillbay is already running from %1").arg(program_folder);
  if (files.isEmpty()) return running + QStringLiteral("; it was asked to come to the front.");
  return running + QStringLiteral("; handed over to it: ") + files.join(QStringLiteral(", ")) + QLatin1Char('.');
}
