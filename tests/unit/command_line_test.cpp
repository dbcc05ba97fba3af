// The command line and the request lines a later start hands to the running copy.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace somorea {
namespace {

using Action = CommandLine::Action;
using tray::MenuCommand;

// Tables of arguments go through ParseCommandLine, and the result is checked field by field or
// handed on to AnswerOnTerminal, whose exit code and two output streams are compared. The request
// tests build a line with MenuRequestLine, ShowRequestLine or OpenRequestLine and read it back
// with ParseRequestLine, then offer malformed lines that must be refused. A row of Case names the
// arguments and the action; an error text or files left out mean that none are expected.
struct Case {
  std::vector<std::string> args;
  Action action;
  // Compared only when the action is kMenu, so the {} in the error rows carries no expectation.
  MenuCommand menu = MenuCommand::kChange;
  const char* error = "";
  std::vector<std::string> files = {};
  bool autostart = false;
};

// The rows also fix which argument wins. An unknown option is an error even beside --help, --help
// goes before --version, --menu and file names, and --menu takes the next argument as its value
// whatever it looks like, so --menu --help is an unknown command. After the first -- everything is
// a file name: --, -a.jpg, --help, -- gives the three files -a.jpg, --help and --.
TEST(CommandLine, Table) {
  const Case cases[] = {
      {{}, Action::kStart},
      {{"--help"}, Action::kHelp},
      {{"-h"}, Action::kHelp},
      {{"--version"}, Action::kVersion},
      {{"--version", "--help"}, Action::kHelp},
      {{"--menu", "change"}, Action::kMenu, MenuCommand::kChange},
      {{"--menu", "remove"}, Action::kMenu, MenuCommand::kRemove},
      {{"--menu=release"}, Action::kMenu, MenuCommand::kRelease},
      {{"--menu", "exit"}, Action::kMenu, MenuCommand::kExit},
      {{"--menu", "手前表示解除"}, Action::kMenu, MenuCommand::kRelease},
      {{"--menu=終了"}, Action::kMenu, MenuCommand::kExit},
      {{"--menu", "exit", "--help"}, Action::kHelp},
      {{"--menu"}, Action::kUsageError, {}, "option '--menu' needs a command"},
      {{"--menu="}, Action::kUsageError, {}, "unknown menu command ''"},
      {{"--menu", "Exit"}, Action::kUsageError, {}, "unknown menu command 'Exit'"},
      {{"--menu", "--help"}, Action::kUsageError, {}, "unknown menu command '--help'"},
      {{"--menu", "exit", "--menu", "exit"},
       Action::kUsageError,
       {},
       "option '--menu' is given twice"},
      {{"--menux"}, Action::kUsageError, {}, "unknown option '--menux'"},
      {{"--helpme"}, Action::kUsageError, {}, "unknown option '--helpme'"},
      {{"-platform", "xcb"}, Action::kUsageError, {}, "unknown option '-platform'"},
      {{"--help", "-x"}, Action::kUsageError, {}, "unknown option '-x'"},
      {{"-"}, Action::kUsageError, {}, "unknown option '-'"},
      {{""}, Action::kUsageError, {}, "an empty file name"},
      // Photos to hang, also after the options have ended.
      {{"photo.ini"}, Action::kStart, {}, "", {"photo.ini"}},
      {{"/p/a.jpg", "b c.jpg"}, Action::kStart, {}, "", {"/p/a.jpg", "b c.jpg"}},
      {{"--", "-a.jpg", "--help", "--"}, Action::kStart, {}, "", {"-a.jpg", "--help", "--"}},
      {{"a.jpg", "--", "--version"}, Action::kStart, {}, "", {"a.jpg", "--version"}},
      {{"a.jpg", "--help"}, Action::kHelp},
      {{"a.jpg", "--bogus"}, Action::kUsageError, {}, "unknown option '--bogus'"},
      {{"--", ""}, Action::kUsageError, {}, "an empty file name"},
      {{"--menu", "exit", "a.jpg"},
       Action::kUsageError,
       {},
       "photos to hang cannot go with '--menu'"},
      {{"--", "--menu", "exit"}, Action::kStart, {}, "", {"--menu", "exit"}},
      // Start at log-in.
      {{"--autostart", "on"}, Action::kAutostart, {}, "", {}, true},
      {{"--autostart=off"}, Action::kAutostart, {}, "", {}, false},
      {{"--autostart"}, Action::kUsageError, {}, "option '--autostart' needs 'on' or 'off'"},
      {{"--autostart", "yes"},
       Action::kUsageError,
       {},
       "option '--autostart' takes 'on' or 'off', not 'yes'"},
      {{"--autostart", "on", "--autostart=off"},
       Action::kUsageError,
       {},
       "option '--autostart' is given twice"},
      {{"--autostart", "on", "a.jpg"},
       Action::kUsageError,
       {},
       "photos to hang cannot go with '--autostart'"},
      {{"--autostart", "on", "--menu", "exit"},
       Action::kUsageError,
       {},
       "options '--menu' and '--autostart' cannot go together"},
  };
  for (const Case& c : cases) {
    std::string joined;
    // Brackets show where each argument ends, so an empty one appears as [].
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::kMenu) {
      EXPECT_EQ(line.menu, c.menu);
    }
    if (c.action == Action::kAutostart) {
      EXPECT_EQ(line.autostart, c.autostart);
    }
    // Checked whatever the action is: a.jpg --help must leave no files behind, only the help
    // action.
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLine, AnsweredOnTheTerminal) {
  struct Answer {
    std::vector<std::string> args;
    // The exit code, or nothing for a start, a menu command or an autostart change, which print
    // nothing here.
    std::optional<int> code;
    // Names the stream that carries the answer; the other one must stay empty.
    bool onOut;
    const char* said;  // the whole answer, or a part of it
    bool whole = false;
  };
  const Answer answers[] = {
      {{"--help"}, 0, true, "photo.ini"},
      {{"--help"}, 0, true, "  --              end the options"},
      {{"--version"},
       0,
       true,
       "somorea (ソモレア) " SOMOREA_TEST_VERSION "\nCopyright (c) 2026 ソモレア developers\n"
       "License: MIT (Expat) <https://opensource.org/license/mit>\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n",
       true},
      // One line says what is wrong, the next where to read more: not the whole usage.
      {{"--bogus"},
       2,
       false,
       "somorea: unknown option '--bogus'\nTry 'somorea --help' for more information.\n",
       true},
      {{"--menu"},
       2,
       false,
       "somorea: option '--menu' needs a command\nTry 'somorea --help' for more information.\n",
       true},
      {{}, std::nullopt, true, "", true},
      {{"a.jpg"}, std::nullopt, true, "", true},
      {{"--menu", "exit"}, std::nullopt, true, "", true},
      {{"--autostart", "on"}, std::nullopt, true, "", true},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.said);
    std::ostringstream out, err;
    EXPECT_EQ(AnswerOnTerminal(ParseCommandLine(a.args), out, err), a.code);
    // str() returns a copy, and binding it to a const reference keeps that copy alive until the
    // end of the row.
    const std::string& said = a.onOut ? out.str() : err.str();
    const std::string& silent = a.onOut ? err.str() : out.str();
    if (a.whole) {
      EXPECT_EQ(said, a.said);
    } else {
      EXPECT_NE(said.find(a.said), std::string::npos) << said;
    }
    EXPECT_EQ(silent, "");
  }
}

TEST(RequestLines, RoundTripAndStrangers) {
  for (MenuCommand c :
       {MenuCommand::kChange, MenuCommand::kRemove, MenuCommand::kRelease, MenuCommand::kExit}) {
    const auto request = tray::ParseRequestLine(tray::MenuRequestLine(c));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, tray::Request::Kind::kMenu);
    EXPECT_EQ(request->command, c);
    // A caption names its command as well, though not in a request line: menu 終了 is refused below.
    EXPECT_EQ(tray::MenuCommandNamed(tray::MenuCommandCaption(c)), c);
  }
  // The exact text is fixed too, since a round trip would still pass if writer and reader changed
  // together.
  EXPECT_EQ(tray::MenuRequestLine(MenuCommand::kRelease), "menu release\n");
  const auto show = tray::ParseRequestLine(tray::ShowRequestLine());
  ASSERT_TRUE(show);
  EXPECT_EQ(show->kind, tray::Request::Kind::kShow);
  EXPECT_EQ(show->stamp, "");
  // What an older start sends: the bare word.
  EXPECT_TRUE(tray::ParseRequestLine("show"));
  // A start's time stamp rides along with the show request.
  EXPECT_EQ(tray::ShowRequestLine("4294967295"), "show 4294967295\n");
  const auto stamped = tray::ParseRequestLine(tray::ShowRequestLine("4294967295"));
  ASSERT_TRUE(stamped);
  EXPECT_EQ(stamped->kind, tray::Request::Kind::kShow);
  EXPECT_EQ(stamped->stamp, "4294967295");
  // One line end may be missing but not doubled. Also refused are capitals, a carriage return, a
  // space with no stamp after it, and words left over. A stamp is digits only; the ten of
  // 4294967295 pass, the eleven of 12345678901 do not.
  for (const char* line : {"", "\n", "menu", "menu \n", "menu 終了\n", "menu exit\n\n", "MENU exit",
                           "show\r\n", "menu exit extra", "show \n", "show 12a\n", "show -1\n",
                           "show 12345678901\n", "show 1 2\n", "menu exit 12\n"}) {
    EXPECT_FALSE(tray::ParseRequestLine(line)) << line;
  }
}

TEST(RequestLines, AnOpenLineCarriesAnyNameWhole) {
  // The length 11 keeps the NUL inside the name; without it the string would end at /p/nul.
  // /p/%0A.jpg is a name with a real percent sign and must not come back with a line break.
  for (const std::string& file :
       {std::string("/p/a.jpg"), std::string("/p/100% cat.jpg"), std::string("/p/two\nlines.jpg"),
        std::string("/p/cr\r.jpg"), std::string("/p/nul\0.jpg", 11), std::string("/p/%0A.jpg"),
        std::string("/p/写真 \"q\" \t.jpg")}) {
    SCOPED_TRACE(file);
    const std::string line = tray::OpenRequestLine(file);
    // One line: its only line end is its last byte.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    const auto request = tray::ParseRequestLine(line);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, tray::Request::Kind::kOpen);
    EXPECT_EQ(request->file, file);
  }
  // The percent sign is escaped along with the line end, so 100% followed by a line break becomes
  // 100%25%0A and decoding cannot mistake a name's own % for an escape.
  EXPECT_EQ(tray::OpenRequestLine("/p/100%\n.jpg"), "open /p/100%25%0A.jpg\n");
  // An escape needs two hexadecimal digits: %, %4 and %4g are refused, and so is %0a in small
  // letters, which leaves one spelling for a line break. A raw carriage return is refused as well.
  for (const char* line : {"open \n", "open", "open /p/%", "open /p/%4", "open /p/%4g.jpg",
                           "open /p/%0a.jpg", "open /p/a\rb.jpg", "OPEN /p/a.jpg", "open /a\n\n"}) {
    EXPECT_FALSE(tray::ParseRequestLine(line)) << line;
  }
}

}  // namespace
}  // namespace somorea
