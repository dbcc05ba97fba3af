// The command line and the request lines a later start hands to the running copy.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace somorea {
namespace {

using Action = CommandLine::Action;
using tray::MenuCommand;

struct Case {
  std::vector<std::string> args;
  Action action;
  MenuCommand menu = MenuCommand::kChange;
  const char* error = "";
};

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
      {{"--menu"}, Action::kUsageError, {}, "--menu needs a command"},
      {{"--menu="}, Action::kUsageError, {}, "unknown menu command ''"},
      {{"--menu", "Exit"}, Action::kUsageError, {}, "unknown menu command 'Exit'"},
      {{"--menu", "--help"}, Action::kUsageError, {}, "unknown menu command '--help'"},
      {{"--menu", "exit", "--menu", "exit"}, Action::kUsageError, {}, "--menu is given twice"},
      {{"--helpme"}, Action::kUsageError, {}, "unknown option '--helpme'"},
      {{"-platform", "xcb"}, Action::kUsageError, {}, "unknown option '-platform'"},
      {{"--help", "-x"}, Action::kUsageError, {}, "unknown option '-x'"},
      {{"-"}, Action::kUsageError, {}, "unknown option '-'"},
      {{"photo.ini"}, Action::kUsageError, {}, "unexpected argument 'photo.ini'"},
      {{""}, Action::kUsageError, {}, "unexpected argument ''"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    if (c.action == Action::kMenu) {
      EXPECT_EQ(line.menu, c.menu);
    }
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLine, AnsweredOnTheTerminal) {
  struct Answer {
    std::vector<std::string> args;
    std::optional<int> code;
    bool onOut;
    const char* contains;
  };
  const Answer answers[] = {
      {{"--help"}, 0, true, "photo.ini"},
      {{"--version"}, 0, true, "somorea (ソモレア) " SOMOREA_TEST_VERSION "\n"},
      {{"--bogus"}, 2, false, "somorea: unknown option '--bogus'\n\nUsage: somorea"},
      {{}, std::nullopt, true, ""},
      {{"--menu", "exit"}, std::nullopt, true, ""},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.contains);
    std::ostringstream out, err;
    EXPECT_EQ(AnswerOnTerminal(ParseCommandLine(a.args), out, err), a.code);
    const std::string& said = a.onOut ? out.str() : err.str();
    const std::string& silent = a.onOut ? err.str() : out.str();
    EXPECT_NE(said.find(a.contains), std::string::npos) << said;
    EXPECT_EQ(silent, "");
    if (!a.code) {
      EXPECT_EQ(said, "");
    }
  }
}

TEST(RequestLines, RoundTripAndStrangers) {
  for (MenuCommand c :
       {MenuCommand::kChange, MenuCommand::kRemove, MenuCommand::kRelease, MenuCommand::kExit}) {
    const auto request = tray::ParseRequestLine(tray::MenuRequestLine(c));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, tray::Request::Kind::kMenu);
    EXPECT_EQ(request->command, c);
    EXPECT_EQ(tray::MenuCommandNamed(tray::MenuCommandCaption(c)), c);
  }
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
  for (const char* line : {"", "\n", "menu", "menu \n", "menu 終了\n", "menu exit\n\n", "MENU exit",
                           "show\r\n", "menu exit extra", "show \n", "show 12a\n", "show -1\n",
                           "show 12345678901\n", "show 1 2\n", "menu exit 12\n"}) {
    EXPECT_FALSE(tray::ParseRequestLine(line)) << line;
  }
}

}  // namespace
}  // namespace somorea
