// Start-up of an installed qvl: --help and --version, the user's own configuration directory,
// made from the installed defaults on the first run, and a terminal that cannot show the
// full-screen view. Every test has a HOME of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/headless.h"
#include "harness/temp_dir.h"

namespace fs = std::filesystem;
using qvl::testing::read_file;
using qvl::testing::run_session;
using qvl::testing::SessionResult;
using qvl::testing::SessionSetup;
using qvl::testing::TempDir;
using qvl::testing::write_file;

namespace {

// A heading block followed by a single entry. The tests look for RC 101 to tell that a session got
// past start-up and shows the catalogue.
constexpr std::string_view kCatalog =
    "Talking Book Topics, May-June 2026\r\n\r\nVolume 1\r\nIssue line two\r\nIssue line three\r\n\r\n"
    "A Title RC 101\r\nby Some Author\r\nread by A Narrator\r\nLine after.\r\nAnnotation.\r\n\r\n";

// The first text heard when no configuration can be used. Tests compare the front of the spoken
// list with it to tell this refusal from the others.
const std::string kNotFound = "could not find the configuration file";

// Matches a part of a text, so a phrase is found even when the session says it inside a longer
// sentence.
bool contains(const std::vector<std::string>& texts, std::string_view wanted) {
  for (const std::string& text : texts) {
    if (text.find(wanted) != std::string::npos) return true;
  }
  return false;
}

TEST(InformationRequests, HelpAndVersionAnswerWithoutAnyConfiguration) {
  // The directory stays empty and no environment is passed, so an answer here cannot depend on a
  // configuration file.
  TempDir dir;
  const auto version = run_session({.dir = dir.path(), .args = {"--version"}});
  EXPECT_TRUE(version.ended);
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.spoken(), std::vector<std::string>{"qvl 1.0.0"});
  EXPECT_EQ(version.printed, std::vector<std::string>{"qvl 1.0.0"});

  // --help: the whole synopsis, then what the files are for and the main keys, each line within
  // 80 columns, spoken and left on the terminal line by line.
  const auto help = run_session({.dir = dir.path(), .args = {"--help"}});
  EXPECT_TRUE(help.ended);
  EXPECT_EQ(help.exit_status, 0);
  // Guards the three lookups by index that follow, and asks for at least one more line beyond the
  // synopsis.
  ASSERT_GE(help.spoken().size(), 4u);
  EXPECT_EQ(help.spoken()[0], "usage: qvl catalogue append-file [export-file]");
  EXPECT_EQ(help.spoken()[1], "       qvl folder append-file [export-file]");
  EXPECT_EQ(help.spoken()[2], "       qvl --help | --version");
  // The lines are joined with a space so that a phrase wrapped onto the next line can still be
  // found as a whole.
  std::string all;
  for (const std::string& line : help.spoken()) {
    EXPECT_LE(line.size(), 80u) << line;
    all += line + " ";
  }
  for (const char* named : {"export-file", "Enter or Space next entry", "F1 help", "Esc or Ctrl-C end qvl",
                            "A folder opens the shelf", "man qvl"}) {
    EXPECT_NE(all.find(named), std::string::npos) << named << " in: " << all;
  }
  std::vector<std::string> trimmed;
  // Trailing spaces are spoken but not printed. For a line with nothing but spaces,
  // find_last_not_of gives npos, and adding 1 wraps it to 0, so the line becomes empty instead of
  // failing.
  for (std::string line : help.spoken()) trimmed.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  EXPECT_EQ(help.printed, trimmed);
}

TEST(InformationRequests, OnlyAsTheWholeCommandLine) {
  // Anything else is a catalogue name, as before: the configuration is looked for first.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help", "out.txt"}, std::vector<std::string>{"--version", "a", "b"},
        std::vector<std::string>{"-h"}, std::vector<std::string>{"--HELP"}}) {
    // A new empty directory for each case: with no configuration to be found, the refusal shows
    // that the word was not taken as a request for information.
    TempDir dir;
    const auto result = run_session({.dir = dir.path(), .args = args});
    EXPECT_EQ(result.exit_status, 1) << args[0];
    ASSERT_FALSE(result.spoken().empty());
    EXPECT_EQ(result.spoken().front(), kNotFound) << args[0];
  }
}

// A machine with qvl installed under prefix/ (the program in prefix/bin, its defaults in
// prefix/share/qvl), a user's HOME, and a working directory with a catalogue.
class FirstRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the defaults' folder is made under prefix. The program file itself is not created;
    // run() just passes its path, from which the defaults are located.
    fs::create_directories(prefix() + "share/qvl");
    fs::create_directories(home());
    fs::create_directories(work());
    // QVL_SOURCE_DIR has to be a string literal, because it is joined to the path next to it at
    // compile time.
    fs::copy_file(QVL_SOURCE_DIR "/examples/qvl.cfg", defaults() + "qvl.cfg");
    fs::copy_file(QVL_SOURCE_DIR "/examples/qvl.hlp", defaults() + "qvl.hlp");
    write_file(work() + "cat.txt", kCatalog);
  }

  // This path and the ones built from it end in a slash, so a file name can be appended directly.
  // The expected messages contain the same trailing slash.
  std::string prefix() const { return root_.path() + "prefix/"; }
  std::string defaults() const { return prefix() + "share/qvl/"; }
  std::string home() const { return root_.path() + "home/"; }
  std::string work() const { return root_.path() + "work/"; }
  // The place used when XDG_CONFIG_HOME gives no absolute path. Tests that set an absolute one
  // must spell out their own directory.
  std::string user_dir() const { return home() + ".config/qvl/"; }

  SessionResult run(std::map<std::string, std::string> env, std::string keys = "") {
    // HOME is filled in only when the caller did not mention it. A test that passes HOME as ""
    // keeps the empty value, which is how a user without a home is set up.
    if (!env.contains("HOME")) env["HOME"] = home();
    return run_session({.dir = work(),
                        .args = {"cat.txt", "out.txt"},
                        .env = env,
                        .keys = keys,
                        .program_path = prefix() + "bin/qvl"});
  }

  TempDir root_;
};

TEST_F(FirstRun, MakesTheSettingsFromTheInstalledDefaultsAndSaysWhereOnce) {
  const auto first = run({});
  // The session must still be open once its keys are used up, which sets a first run apart from a
  // refusal.
  EXPECT_FALSE(first.ended) << first.dump();
  EXPECT_NE(first.dump().find("RC 101"), std::string::npos) << first.dump();
  EXPECT_EQ(read_file(user_dir() + "qvl.cfg"), read_file(defaults() + "qvl.cfg"));
  EXPECT_EQ(read_file(user_dir() + "qvl.hlp"), read_file(defaults() + "qvl.hlp"));
  const std::string notice = "your settings are now in " + user_dir();
  EXPECT_EQ(first.row(24), notice);
  EXPECT_TRUE(contains(first.spoken(), notice));

  // F1 finds the help beside the settings.
  const auto help = run({}, "<F1>");
  EXPECT_FALSE(contains(help.spoken(), "your settings are now in")) << "said once, on the first run";
  EXPECT_NE(help.dump().find("QVL HELP"), std::string::npos) << help.dump();
}

TEST_F(FirstRun, SettingsSavedInTheUserDirectoryAreKept) {
  // This run is needed just to create the user directory, so its result is not looked at. The next
  // run must leave the replaced file byte for byte as it was written.
  run({});
  const std::string mine = "[config] 00000000010000000\r\n";
  write_file(user_dir() + "qvl.cfg", mine);
  const auto again = run({});
  EXPECT_EQ(again.row(1), "RC 101") << again.dump();
  EXPECT_EQ(read_file(user_dir() + "qvl.cfg"), mine);
}

TEST_F(FirstRun, TheConfigurationHomeComesFromXdgConfigHomeWhenAbsolute) {
  struct Case {
    std::string xdg;
    std::string expected_dir;
  };
  // The second case also shows that surplus slashes at the end are dropped: "deeper/still//" leads
  // to "deeper/still/qvl/".
  const std::vector<Case> cases = {
      {root_.path() + "xdg", root_.path() + "xdg/qvl/"},
      {root_.path() + "deeper/still//", root_.path() + "deeper/still/qvl/"},  // made as needed
      {"relative/xdg", home() + ".config/qvl/"},                              // not absolute: ignored
      {"", home() + ".config/qvl/"},
  };
  for (const Case& c : cases) {
    // Makes each case a first run again. The last two cases share the directory under HOME, so
    // without this the final one would find the settings already made and give no notice.
    fs::remove_all(home() + ".config");
    const auto result = run({{"XDG_CONFIG_HOME", c.xdg}});
    EXPECT_EQ(result.row(24), "your settings are now in " + c.expected_dir) << c.xdg << "\n" << result.dump();
    EXPECT_TRUE(fs::is_regular_file(c.expected_dir + "qvl.cfg")) << c.xdg;
  }
}

TEST_F(FirstRun, AConfigurationInTheWorkingDirectoryOrAlongPathStillComesFirst) {
  // This folder holds a qvl.cfg but no share of the installed defaults, so finding it along PATH
  // is enough to open the catalogue and leave HOME untouched.
  fs::create_directories(root_.path() + "bin");
  write_file(root_.path() + "bin/qvl.cfg", "[config] 00000000010000000\r\n");
  const auto result = run({{"PATH", root_.path() + "bin"}});
  EXPECT_EQ(result.row(1), "RC 101") << result.dump();
  EXPECT_FALSE(fs::exists(home() + ".config")) << "nothing is made when PATH has a qvl.cfg";
}

// The installed defaults are the package's: a qvl started in their folder, or with it on PATH,
// makes and uses the user's own directory, and writes nothing beside the defaults.
TEST_F(FirstRun, TheInstalledDefaultsAreNeverTheConfigurationDirectory) {
  // The first case starts in the defaults' folder and names the catalogue by a relative path, so
  // the catalogue has to be there too.
  write_file(defaults() + "cat.txt", kCatalog);
  struct Case {
    std::string dir;
    std::map<std::string, std::string> env;
  };
  const std::vector<Case> cases = {
      {defaults(), {{"HOME", home()}}},
      {work(), {{"HOME", home()}, {"PATH", defaults()}}},
  };
  for (const Case& c : cases) {
    fs::remove_all(home() + ".config");
    // Called directly because run() is tied to work(). The keys save a bookmark, and the place
    // where qvl.mrk appears reveals which directory the session uses as its own.
    const auto result = run_session({.dir = c.dir,
                                     .args = {"cat.txt", "out.txt"},
                                     .env = c.env,
                                     .keys = "<C-F9>b",
                                     .program_path = prefix() + "bin/qvl"});
    EXPECT_FALSE(result.ended) << c.dir;
    EXPECT_TRUE(fs::exists(user_dir() + "qvl.mrk")) << c.dir << "\n" << result.dump();
    EXPECT_FALSE(fs::exists(defaults() + "qvl.mrk")) << c.dir;
    EXPECT_FALSE(fs::exists(defaults() + "qvl.lock")) << c.dir;
  }
}

TEST_F(FirstRun, AUsersOwnHelpFileIsKept) {
  fs::create_directories(user_dir());
  // The help file is there before the first run while qvl.cfg is not. The settings must still be
  // made, which shows that an existing file is kept and just the absent one is copied.
  write_file(user_dir() + "qvl.hlp", "my own help\r\n");
  run({});
  EXPECT_EQ(read_file(user_dir() + "qvl.hlp"), "my own help\r\n");
  EXPECT_EQ(read_file(user_dir() + "qvl.cfg"), read_file(defaults() + "qvl.cfg"));
}

TEST_F(FirstRun, WithoutInstalledDefaultsTheRefusalStaysAsItWas) {
  // The removals add up: the first round lacks only the help file, the second lacks both. The
  // first round shows that qvl.cfg alone does not count as installed defaults.
  for (const char* missing : {"qvl.hlp", "qvl.cfg"}) {
    fs::remove(defaults() + missing);
    const auto result = run({});
    EXPECT_EQ(result.exit_status, 1) << missing;
    ASSERT_FALSE(result.spoken().empty());
    EXPECT_EQ(result.spoken().front(), kNotFound) << missing;
    EXPECT_FALSE(fs::exists(home() + ".config")) << missing;
  }
}

TEST_F(FirstRun, ARunRefusedBeforeItsFirstScreenMakesNothingAndTheNextRunGivesTheNotice) {
  // Has the outline of a catalogue but a first line that qvl does not recognise, so the refusal
  // comes after the file has been read.
  write_file(work() + "odd.txt", "talking book topics, 1997\r\n\r\nText RC 1\r\nby X\r\n\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string terminal_refusal;
    std::string said;  // the first text heard
  };
  // The cases stop at different points: a catalogue that is not there, a missing second argument,
  // an unknown type of file, and a terminal that refuses the full screen.
  const std::vector<Case> cases = {
      {{"nothere.txt", "out.txt"}, "", "nothere.txt not found"},
      {{"cat.txt"}, "", "ARGUMENT Error"},
      {{"odd.txt", "out.txt"}, "", "Sorry:  I can't figure out what type of file this is!"},
      {{"cat.txt", "out.txt"},
       "qvl needs a terminal that can move its cursor.",
       "qvl needs a terminal that can move its cursor."},
  };
  for (const Case& c : cases) {
    const auto refused = run_session({.dir = work(),
                                      .args = c.args,
                                      .env = {{"HOME", home()}},
                                      .program_path = prefix() + "bin/qvl",
                                      .terminal_refusal = c.terminal_refusal});
    EXPECT_TRUE(refused.ended) << c.said;
    EXPECT_NE(refused.exit_status, 0) << c.said;
    ASSERT_FALSE(refused.spoken().empty()) << c.said;
    EXPECT_EQ(refused.spoken().front(), c.said);
    // Besides being the rule under test, this keeps the cases independent: as nothing was made,
    // the next session is still a first run.
    EXPECT_FALSE(fs::exists(home() + ".config")) << c.said << ": nothing is made";
  }
  // After four refusals this is the first session to reach a screen, so the directory is made now
  // and the notice has not been used up.
  const auto shown = run({});
  EXPECT_EQ(shown.row(24), "your settings are now in " + user_dir()) << shown.dump();
  EXPECT_EQ(read_file(user_dir() + "qvl.cfg"), read_file(defaults() + "qvl.cfg"));
}

TEST_F(FirstRun, WithoutInstalledDefaultsStandardErrorSaysWhereQvlLookedAndWhatToDo) {
  fs::remove(defaults() + "qvl.cfg");
  // The folder on PATH exists but stays empty, so PATH is searched in vain and has to be named in
  // the report.
  fs::create_directories(root_.path() + "bin");
  struct Case {
    std::map<std::string, std::string> env;
    std::string program_path;
    std::string said;
  };
  const std::string looked = "qvl: no qvl.cfg in the working directory (" + work() + ")";
  const std::string advice =
      ": install qvl, or copy examples/qvl.cfg and examples/qvl.hlp into one of those folders";
  // The report lists only the places that were really searched. Without PATH in the environment
  // the words "along PATH" drop out, and with an empty program path there is no folder of defaults
  // to name.
  const std::vector<Case> cases = {
      {{{"HOME", home()}, {"PATH", root_.path() + "bin"}},
       prefix() + "bin/qvl",
       looked + ", along PATH, in " + user_dir() + ", and no installed defaults in " + defaults() + advice},
      {{{"HOME", home()}},
       prefix() + "bin/qvl",
       looked + ", in " + user_dir() + ", and no installed defaults in " + defaults() + advice},
      {{{"HOME", home()}},
       "",
       looked + ", in " + user_dir() + ", and qvl cannot tell where it is installed, to find its defaults" +
           advice},
  };
  for (const Case& c : cases) {
    const auto result = run_session(
        {.dir = work(), .args = {"cat.txt", "out.txt"}, .env = c.env, .program_path = c.program_path});
    EXPECT_EQ(result.exit_status, 1);
    // The texts qvl always gave come first, unchanged, each a line of its own on the terminal.
    ASSERT_FALSE(result.spoken().empty());
    EXPECT_EQ(result.spoken().front(), kNotFound);
    ASSERT_GE(result.printed.size(), 2u);
    EXPECT_EQ(result.printed[0], kNotFound);
    EXPECT_EQ(result.printed[1], "You must use the following format or the program will not work!");
    // The whole list is compared, so the explanation must be given exactly once and as a single
    // text.
    EXPECT_EQ(result.reported, std::vector<std::string>{c.said});
  }

  // Installed defaults, but no folder to make the settings in.
  write_file(defaults() + "qvl.cfg", "[config] 1\r\n");
  // Only qvl.cfg had been removed and has just been put back, so the defaults are complete again.
  // What is lacking now is a user folder: HOME is set but empty, which counts as no home.
  const auto homeless = run_session({.dir = work(),
                                     .args = {"cat.txt", "out.txt"},
                                     .env = {{"HOME", ""}},
                                     .program_path = prefix() + "bin/qvl"});
  EXPECT_EQ(homeless.reported,
            std::vector<std::string>{looked + "; the installed defaults in " + defaults() +
                                     " need a folder for your settings, and neither XDG_CONFIG_HOME nor HOME "
                                     "names one: set HOME, or copy " +
                                     defaults() + "qvl.cfg and qvl.hlp into the working directory"});
  // A refusal that says its own reason gets no such line.
  EXPECT_TRUE(run_session({.dir = work(), .args = {}}).reported.empty());
}

TEST_F(FirstRun, WithoutAHomeNothingIsMade) {
  // No HOME (and no XDG_CONFIG_HOME), or a HOME that is not there: no user directory at all.
  for (const std::string& home : {std::string(), root_.path() + "nobody"}) {
    // The empty string reaches the session as it is, because run() adds its own HOME only when the
    // key is absent.
    const auto result = run({{"HOME", home}});
    EXPECT_EQ(result.exit_status, 1) << home;
    ASSERT_FALSE(result.spoken().empty());
    EXPECT_EQ(result.spoken().front(), kNotFound) << home;
  }
  // A HOME that does not exist must not be created on the way to making the settings.
  EXPECT_FALSE(fs::exists(root_.path() + "nobody"));
}

TEST_F(FirstRun, ADirectoryThatCannotBeMadeIsNamedBeforeTheRefusal) {
  // A regular file already has the name of the parent directory, so creating the directory fails.
  // The message must name this path, where the failure happened, and not the qvl folder below it.
  write_file(home() + ".config", "a file where the directory would go");
  const auto result = run({});
  EXPECT_EQ(result.exit_status, 1);
  ASSERT_GE(result.spoken().size(), 2u);
  EXPECT_EQ(result.spoken()[0], "could not create " + home() + ".config: File exists");
  EXPECT_EQ(result.spoken()[1], kNotFound);
}

// XDG_CONFIG_HOME naming a symbolic link that leads nowhere: said where the directory is looked
// for, with or without installed defaults to make it from, and nothing is made through it.
TEST_F(FirstRun, AConfigurationHomeThatIsADanglingLinkIsNamedBeforeTheRefusal) {
  const std::string xdg = root_.path() + "xdg";
  fs::create_symlink(root_.path() + "gone", xdg);
  // Two links that point at each other can never be resolved, which gives the system's error about
  // too many levels. Their targets are relative and are looked up in the folder that holds the
  // links.
  fs::create_symlink("loop-b", root_.path() + "loop-a");
  fs::create_symlink("loop-a", root_.path() + "loop-b");
  struct Case {
    std::string xdg;
    std::string said;
    bool defaults;
  };
  const std::string dangling =
      "XDG_CONFIG_HOME: " + xdg + " is a symbolic link to " + root_.path() + "gone, which does not exist";
  // The case with "/deeper" expects the same text as the link itself: the message names the broken
  // link, not the longer path that was asked for.
  const std::vector<Case> cases = {
      {xdg, dangling, true},
      {xdg, dangling, false},  // no defaults to make it from: looked in all the same
      {xdg + "/deeper", dangling, true},
      {root_.path() + "loop-a",
       "XDG_CONFIG_HOME: " + root_.path() + "loop-a: Too many levels of symbolic links", true},
  };
  for (const Case& c : cases) {
    // The defaults are taken away for this case alone and copied back at the end of the round. The
    // copy needs the target to be absent, so the two steps belong together.
    if (!c.defaults) fs::remove(defaults() + "qvl.cfg");
    const auto result = run({{"XDG_CONFIG_HOME", c.xdg}});
    EXPECT_EQ(result.exit_status, 1) << c.xdg;
    ASSERT_GE(result.spoken().size(), 2u) << c.xdg;
    EXPECT_EQ(result.spoken()[0], c.said);
    EXPECT_EQ(result.spoken()[1], kNotFound);
    EXPECT_FALSE(fs::exists(root_.path() + "gone")) << "nothing is made through the link";
    if (!c.defaults) fs::copy_file(QVL_SOURCE_DIR "/examples/qvl.cfg", defaults() + "qvl.cfg");
  }
}

TEST(FullScreenRefusal, ATerminalThatCannotMoveTheCursorIsToldWhyAndEndsWithStatus1) {
  TempDir dir;
  // With a configuration in the working directory, the missing-configuration refusal cannot come
  // first, and the terminal is the one reason left to stop.
  write_file(dir.file("qvl.cfg"), "[config] 00000000010000000\r\n");
  write_file(dir.file("cat.txt"), kCatalog);
  const std::string refusal = "qvl needs a terminal that can move its cursor.";
  const auto result =
      run_session({.dir = dir.path(), .args = {"cat.txt", "out.txt"}, .terminal_refusal = refusal});
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exit_status, 1);
  // Comparing the complete list shows that nothing of the catalogue is spoken before or after the
  // refusal.
  EXPECT_EQ(result.spoken(), std::vector<std::string>{refusal});
}

}  // namespace
