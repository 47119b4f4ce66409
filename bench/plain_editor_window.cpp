// A second yardstick of scripts/bench-startup: the parts of quillbay's first
// window (menu bar, tool bar, code explorer dock with its tree, status bar,
// a tab with an editing control that numbers its lines), each built the
// plain way with Qt's and QScintilla's own calls, without any picture or
// lexer. What the toolkit costs for those parts alone, at the size quillbay
// takes on the offscreen screen.

#include "qt/startup_probe.h"

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

#include <array>
#include <initializer_list>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Plain editor window"));

  // Seven menus, 46 commands, each with a shortcut of its own.
  const std::initializer_list<std::initializer_list<const char*>> menus = {
      {"&File", "New", "Open", "Save", "Save As", "Close", "Close All", "Export RTF", "Export HTML", "Print Setup",
       "Page Setup", "Print Preview", "Print", "Exit"},
      {"&Edit", "Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All", "Comment", "Uncomment", "Copy RTF",
       "Copy HTML", "Preferences"},
      {"Search", "Find", "Find Next", "Find Previous", "Replace", "Go to Line"},
      {"&View", "Status Bar", "Line Numbers", "Compile Results", "Code Explorer", "Refresh"},
      {"Compile", "Compile", "Compile+Program", "Program", "Environment Options"},
      {"Tools", "Calculator", "Explore Folder", "Command Prompt", "Terminal", "ASCII Chart", "Backup", "String To JAL"},
      {"Help", "Help", "About"}};
  int shortcut = 0;
  for (const auto& m : menus) {
    QMenu* menu = window.menuBar()->addMenu(QLatin1String(*m.begin()));
    for (auto item = m.begin() + 1; item != m.end(); ++item) {
      QAction* a = menu->addAction(QLatin1String(*item));
      const QChar key = QChar(u'A' + shortcut % 26);
      a->setShortcut(QKeySequence((shortcut < 26 ? QStringLiteral("Ctrl+Alt+") : QStringLiteral("Ctrl+Shift+")) + key));
      ++shortcut;
    }
  }

  // Twenty buttons in three groups, each showing its text.
  QToolBar* bar = window.addToolBar(QStringLiteral("ToolBar"));
  for (int i = 0; i < 20; ++i) {
    if (i == 6 || i == 19) bar->addSeparator();
    bar->addAction(QStringLiteral("Cmd%1").arg(i + 1));
  }

  // The code explorer: a row with the file's name and two buttons over a tree of nine groups.
  auto* dock = new QDockWidget(QStringLiteral("Code Explorer"), &window);
  auto* panel = new QWidget;
  auto* column = new QVBoxLayout(panel);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Untitled.jal")));
  for (const char* text : {"Expand", "Collapse"}) {
    auto* button = new QToolButton;
    button->setText(QLatin1String(text));
    row->addWidget(button);
  }
  column->addLayout(row);
  auto* tree = new QTreeView;
  auto* model = new QStandardItemModel(tree);
  for (const char* group :
       {"Includes", "Constants", "Variables", "Procedures", "Functions", "Tasks", "Aliases", "Pins", "Records"})
    model->appendRow(new QStandardItem(QLatin1String(group)));
  tree->setModel(model);
  tree->setHeaderHidden(true);
  column->addWidget(tree);
  dock->setWidget(panel);
  window.addDockWidget(Qt::LeftDockWidgetArea, dock);

  for (const int width : std::array{84, 72, 84, 50}) {
    auto* label = new QLabel;
    label->setMinimumWidth(width);
    window.statusBar()->addWidget(label);
  }

  auto* tabs = new QTabWidget;
  auto* editor = new QsciScintilla;
  editor->setFont(QFont(QStringLiteral("Courier New"), 10));
  editor->setMarginType(0, QsciScintilla::NumberMargin);
  editor->setMarginLineNumbers(0, true);
  editor->setMarginWidth(0, QStringLiteral("99999"));
  tabs->addTab(editor, QStringLiteral("Untitled.jal"));
  window.setCentralWidget(tabs);

  window.resize(640, 480);
  window.show();
  pqt::report_startup_at_next_paint(window, "PLAIN_EDITOR_WINDOW_STARTUP_PROBE");
  return app.exec();
}
