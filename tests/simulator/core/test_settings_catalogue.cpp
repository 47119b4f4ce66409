#include "device_catalogue.h"
#include "settings_file.h"
#include "sim_values.h"

#include <gtest/gtest.h>

namespace {

base::Tini_document parse(const std::string& text) {
  base::Tini_document doc;
  doc.parse(text);
  return doc;
}

class Settings : public ::testing::Test {
protected:
  void SetUp() override {
    saved = app_directory;
    app_directory = "/opt/benchora/";
  }
  void TearDown() override { app_directory = saved; }
  std::string saved;
};

TEST_F(Settings, MissingFileGivesDefaults) {
  Tprogram_settings s = read_settings(parse(""));
  EXPECT_EQ(s.main_form.left, 251);
  EXPECT_EQ(s.main_form.height, 426);
  EXPECT_EQ(s.projectgroup, "test.pgj");
  EXPECT_TRUE(s.form_projectmanager);
  EXPECT_EQ(s.rg_outlook, -1);
  EXPECT_EQ(s.circuit, "");
  EXPECT_TRUE(s.simulation_files.empty());
  for (bool b : s.toolbars) EXPECT_TRUE(b);
  EXPECT_EQ(s.panel_left, 50);
}

TEST_F(Settings, WritesTheFiveSectionsInOrderAndReadsThemBack) {
  base::Tini_document doc = parse("[Main form]\nold=1\n[Project Manager]\nleft=5\n[DirPaths]\nEdit_prog_doc=x\n");
  Tprogram_settings s;
  s.main_form = {1, 2, 300, 400};
  s.rg_outlook = 0;
  s.cb_projectmanager_shortnames = true;
  s.circuit = "/opt/benchora/examples/Blink628.jss";
  s.simulation_files = {"examples/Blink628.jss", "../other/x.jss", "/srv/y.jss"};
  s.toolbars[1] = false;
  s.toolbars[7] = false;
  s.panel_right = 120;
  write_settings(doc, s);
  const std::string text = doc.text();
  EXPECT_NE(text.find("[Main form]\nleft=1\ntop=2\nwidth=300\nheight=400\ncaption=Benchora (V0.8)  \n"
                      "projectgroup=test.pgj\nform_projectmanager=1\ndock_projectmanager=\nform_templates=0\n"
                      "cb_projectmanager_stay_on_top=0\ncb_projectmanager_shortnames=1\nrg_outlook=0\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("old=1"), std::string::npos);
  EXPECT_NE(text.find("[Opened Files]\ncircuit=examples/Blink628.jss\n"), std::string::npos);
  EXPECT_NE(text.find("[Simulation Files]\naantal=3\nsf1=examples/Blink628.jss\nsf2=../other/x.jss\nsf3=/srv/y.jss\n"),
            std::string::npos);
  EXPECT_NE(text.find(
                "[Toolbars]\nmniFileToolbar=1\nmniSearchToolbar=0\nmniCompileToolbar=1\nmniHelpToolbar=1\n"
                "mniStatusbar=1\nFilenameHeader1=1\nLeftPanel1=1\nRightPanel1=0\nPanel_left=50\nPanel_right=120\n"),
            std::string::npos);
  EXPECT_NE(text.find("[Overview form]\nleft="), std::string::npos);
  // Sections of other windows stay.
  EXPECT_NE(text.find("[Project Manager]\nleft=5\n"), std::string::npos);
  EXPECT_NE(text.find("[DirPaths]\nEdit_prog_doc=x\n"), std::string::npos);

  Tprogram_settings back = read_settings(doc);
  EXPECT_EQ(back.main_form.width, 300);
  EXPECT_EQ(back.rg_outlook, 0);
  EXPECT_TRUE(back.cb_projectmanager_shortnames);
  EXPECT_EQ(back.circuit, s.circuit);
  EXPECT_EQ(back.simulation_files, s.simulation_files);
  EXPECT_EQ(back.toolbars, s.toolbars);
  EXPECT_EQ(back.panel_right, 120);
}

TEST_F(Settings, StoredValuesThatAreNoNumbersReadAsDefaults) {
  Tprogram_settings s = read_settings(
      parse("[Main form]\nleft=abc\nform_projectmanager=yes\nrg_outlook=99999999999\n"
            "[Opened Files]\ncircuit=a\\b.jss\n[Simulation Files]\naantal=3\nsf1=one.jss\nsf3=three.jss\n"
            "[Toolbars]\nLeftPanel1=0\nPanel_left=x\n"));
  EXPECT_EQ(s.main_form.left, 251);
  EXPECT_TRUE(s.form_projectmanager);
  EXPECT_EQ(s.rg_outlook, -1);
  EXPECT_EQ(s.circuit, "/opt/benchora/a/b.jss");  // read with "\" as well
  EXPECT_EQ(s.simulation_files, (std::vector<std::string>{"one.jss", "three.jss"}));
  EXPECT_FALSE(s.toolbars[6]);
  EXPECT_EQ(s.panel_left, 50);
}

TEST(Catalogue, TreeTypesAndLibraries) {
  const Tdevice_catalogue c = read_catalogue(
      parse("[main]\nn=1\na=3\nt1=Processors\nt2=\nt3=Missing\n"
            "[Processors]\nn=0\na=2\nt1=PIC16F628\nt2=PIC16F877\n"
            "[TypeDefinitions]\nPIC16F628=2\nPIC16F877=27\nOdd=x\n"
            "[DLL files]\n1001=my_dev.dll\n"));
  ASSERT_EQ(c.root.name, "Available Devices");
  ASSERT_EQ(c.root.children.size(), 2u);
  EXPECT_EQ(c.root.children[0].name, "Processors");
  ASSERT_EQ(c.root.children[0].children.size(), 2u);
  EXPECT_EQ(c.root.children[0].children[1].name, "PIC16F877");
  // A named section that is missing gives a node without children.
  EXPECT_TRUE(c.root.children[1].children.empty());
  EXPECT_EQ(c.type_definitions.size(), 3u);
  EXPECT_EQ(c.type_of("pic16f628"), 2);
  EXPECT_EQ(c.type_of("Odd"), 0);
  EXPECT_EQ(c.type_of("Nothing"), 0);
  EXPECT_EQ(c.library_of(1001), "my_dev.dll");
  EXPECT_EQ(c.library_of(1002), "");
}

TEST(Catalogue, LeavesOnlyAndLoops) {
  Tdevice_catalogue c = read_catalogue(parse("[main]\nn=0\na=2\nt1=LED bar\nt2=Switches\n"));
  ASSERT_EQ(c.root.children.size(), 2u);
  EXPECT_TRUE(c.root.children[0].children.empty());
  EXPECT_EQ(c.problem, "");
  // A section naming itself or an ancestor ends, and is reported once.
  c = read_catalogue(parse("[main]\nn=1\na=2\nt1=A\nt2=B\n[A]\nn=1\na=2\nt1=A\nt2=main\n[B]\nn=1\na=1\nt1=a\n"));
  ASSERT_EQ(c.root.children.size(), 2u);
  ASSERT_EQ(c.root.children[0].children.size(), 2u);
  EXPECT_TRUE(c.root.children[0].children[0].children.empty());
  EXPECT_EQ(c.problem,
            "The device catalogue includes itself: the sections \"A\", \"main\" name themselves or a section above "
            "them; the tree is cut there.");
  c = read_catalogue(parse("[main]\nn=1\na=1\nt1=main\n"));
  EXPECT_EQ(c.problem,
            "The device catalogue includes itself: the section \"main\" names itself or a section above it; "
            "the tree is cut there.");
  EXPECT_TRUE(load_catalogue("/nonexistent/devices.ini").root.children.empty());
}

}  // namespace
