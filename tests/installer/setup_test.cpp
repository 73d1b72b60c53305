// The `setup` program run as a user would: silent installation into a scratch root, the
// uninstaller, reinstallation, hostile surroundings, the command line and the relaunch.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/installer/InstallerTestSupport.h"

namespace {

using namespace installer_test;

std::map<std::string, std::string> ExpectedValues(const ScratchRoot& scratch) {
  return {{"DisplayName", "REG_SZ:Corvane Hallmere NUVO 2.2"},
          {"InstallLocation", "REG_SZ:" + scratch.destination().string()},
          {"UninstallString", "REG_SZ:\"" + scratch.uninstaller().string() + "\""},
          {"Publisher", "REG_SZ:Corvane"},
          {"DisplayVersion", "REG_SZ:"}};
}

std::map<std::string, std::string> BundleWithUninstaller(const ScratchRoot& scratch) {
  std::map<std::string, std::string> tree = ReadTree(BUNDLE_FOLDER);
  tree["uninstall.bat"] =
      "REG DELETE \"" + std::string(kUninstallKey) + "\" /f\n@RD /S /Q \"" + scratch.destination().string() + "\"";
  return tree;
}

RunResult RunSetup(const ScratchRoot& scratch, std::vector<std::string> arguments,
                std::map<std::string, std::string> environment = {}, std::optional<uid_t> user = std::nullopt,
                const std::string& program = SETUP_PROGRAM) {
  arguments.insert(arguments.begin(), program);
  std::map<std::string, std::string> all = scratch.Environment();
  for (const auto& [name, value] : environment) all[name] = value;
  return RunProgram(arguments, all, scratch.work(), user);
}

void ExpectInstalled(const ScratchRoot& scratch) {
  EXPECT_EQ(ReadTree(scratch.destination()), BundleWithUninstaller(scratch));
  EXPECT_EQ(UninstallValues(scratch.store()), ExpectedValues(scratch));
}

class SilentInstall : public testing::TestWithParam<const char*> {};

TEST_P(SilentInstall, PutsTheBundleInPlaceAndRegistersTheUninstaller) {
  ScratchRoot scratch;
  const RunResult run = RunSetup(scratch, {GetParam()});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
  ExpectInstalled(scratch);
  // Nothing of the installer's own is left in the temporary folder.
  EXPECT_TRUE(fs::is_empty(scratch.temp()));
}

INSTANTIATE_TEST_SUITE_P(Switches, SilentInstall, testing::Values("-s", "--silent"));

TEST(SilentInstall, InstalledFilesAreReadableByAllAndWritableByTheOwnerOnly) {
  ScratchRoot scratch;
  // Even a strict umask of the caller must leave the plug-in readable for every user's host.
  const mode_t previousMask = ::umask(077);
  const RunResult run = RunSetup(scratch, {"-s"});
  ::umask(previousMask);
  ASSERT_EQ(run.status, 0) << run.output;
  std::vector<fs::path> entries{scratch.root() / "usr/lib/vst3", scratch.destination()};
  for (const auto& entry : fs::recursive_directory_iterator(scratch.destination())) entries.push_back(entry.path());
  for (const fs::path& path : entries) {
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07022, 0u) << path;
    EXPECT_EQ(info.st_mode & 0444, 0444u) << path;
    if (S_ISDIR(info.st_mode)) {
      EXPECT_EQ(info.st_mode & 0111, 0111u) << path;
    }
    EXPECT_EQ(info.st_uid, ::geteuid()) << path;
  }
}

TEST(Uninstaller, RemovesTheKeyAndTheFolder) {
  ScratchRoot scratch;
  ASSERT_EQ(RunSetup(scratch, {"-s"}).status, 0);
  const RunResult run = RunProgram({"/bin/sh", scratch.uninstaller().string()},
                            {{"PATH", (scratch.root() / "usr/bin").string() + ":/usr/bin:/bin"},
                             {"HALLMERE_SETUP_ROOT", scratch.root().string()}},
                            scratch.work());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(fs::exists(scratch.destination()));
  EXPECT_TRUE(UninstallValues(scratch.store()).empty());
  EXPECT_TRUE(fs::exists(scratch.root() / "usr/lib/vst3"));
}

TEST(Reinstall, ReplacesAFolderWithExtraFiles) {
  ScratchRoot scratch;
  ASSERT_EQ(RunSetup(scratch, {"-s"}).status, 0);
  WriteFile(scratch.destination() / "extra.txt", "extra");
  WriteFile(scratch.destination() / "Contents/Old/old.so", "old");
  WriteFile(scratch.destination() / "Contents/x86_64-linux/Hallmere_2_NUVO.so", "damaged");
  const RunResult run = RunSetup(scratch, {"--silent"});
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectInstalled(scratch);
  // No trace of the earlier installation is kept beside the new one.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.root() / "usr/lib/vst3"), fs::directory_iterator()), 1);
}

TEST(HostileSurroundings, PlantedFilesAndLinksInTheTemporaryFolderAreNeverUsed) {
  ScratchRoot scratch;
  const fs::path pwned = scratch.work() / "pwned";
  const fs::path victim = scratch.work() / "victim";
  WriteFile(victim, "precious");
  for (const char* batch : {"temp_corvane_0.bat", "temp_corvane_1.bat"})
    WriteFile(scratch.temp() / batch, "touch " + pwned.string(), fs::perms(0777));
  fs::create_symlink(victim, scratch.temp() / "temp_corvane_Hallmere_2_NUVO.tar");
  fs::create_symlink(victim, scratch.temp() / "hallmere-setup-XXXXXX");
  const RunResult run = RunSetup(scratch, {"-s"});
  ASSERT_EQ(run.status, 0) << run.output;
  ExpectInstalled(scratch);
  EXPECT_FALSE(fs::exists(pwned));
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_EQ(ReadFile(scratch.temp() / "temp_corvane_0.bat"), "touch " + pwned.string());
}

// Each case starts from a good installation with a file of its own in the bundle folder; the
// failing run must report an error, run nothing foreign and leave that installation as it was.
struct HostileCase {
  const char* label;
  std::function<std::map<std::string, std::string>(ScratchRoot&)> prepare;  // extra environment
  bool unprivileged = false;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.label; }

class FailingInstall : public testing::TestWithParam<HostileCase> {};

fs::path MakeTemp(ScratchRoot& scratch, const std::string& name, fs::perms permissions = fs::perms(0700)) {
  const fs::path folder = scratch.base() / name;
  fs::create_directories(folder);
  fs::permissions(folder, permissions);
  return folder;
}

TEST_P(FailingInstall, ReportsAnErrorAndKeepsThePreviousInstallation) {
  ScratchRoot scratch;
  ASSERT_EQ(RunSetup(scratch, {"-s"}).status, 0);
  WriteFile(scratch.destination() / "previous-marker", "previous");
  const auto treeBefore = ReadTree(scratch.destination());
  const auto environment = GetParam().prepare(scratch);
  std::string program = SETUP_PROGRAM;
  std::optional<uid_t> user;
  if (GetParam().unprivileged) {
    // Root writes anywhere: the failing run drops to an ordinary user, who cannot write to
    // the VST 3 folder (as another user would see it) yet can run a copy of the program.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
    user = 65534;
    program = (scratch.base() / "setup").string();
    fs::copy_file(SETUP_PROGRAM, program);
    fs::permissions(program, fs::perms(0755));
  }
  const RunResult run = RunSetup(scratch, {"-s"}, environment, user, program);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("setup: "), std::string::npos) << run.output;
  EXPECT_EQ(ReadTree(scratch.destination()), treeBefore);
  EXPECT_EQ(UninstallValues(scratch.store()), ExpectedValues(scratch));
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.root() / "usr/lib/vst3"), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(scratch.work() / "pwned"));
}

std::map<std::string, std::string> TempFolderNamed(ScratchRoot& scratch, const std::string& name) {
  return {{"TMPDIR", MakeTemp(scratch, name).string()}};
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingInstall,
    testing::Values(
        HostileCase{"failing_tar",
                    [](ScratchRoot& s) {
                      s.ReplaceProgram("tar", "exit 2");
                      return std::map<std::string, std::string>{};
                    }},
        HostileCase{"tar_that_unpacks_nothing",
                    [](ScratchRoot& s) {
                      s.ReplaceProgram("tar", "exit 0");
                      return std::map<std::string, std::string>{};
                    }},
        HostileCase{"failing_reg",
                    [](ScratchRoot& s) {
                      s.ReplaceProgram("REG", "exit 1");
                      return std::map<std::string, std::string>{};
                    }},
        HostileCase{"reg_that_writes_wrong_values",
                    [](ScratchRoot& s) {
                      s.ReplaceProgram("REG", "exec " + std::string(REG_PROGRAM) + " ADD \"$2\" /v \"$6\" /d wrong /f");
                      return std::map<std::string, std::string>{};
                    }},
        HostileCase{"temp_folder_with_dollar", [](ScratchRoot& s) { return TempFolderNamed(s, "t$(touch pwned)"); }},
        HostileCase{"temp_folder_with_backquote", [](ScratchRoot& s) { return TempFolderNamed(s, "t`touch pwned`"); }},
        HostileCase{"temp_folder_with_quote", [](ScratchRoot& s) { return TempFolderNamed(s, "t\" ; touch pwned ; \""); }},
        HostileCase{"temp_folder_with_percent", [](ScratchRoot& s) { return TempFolderNamed(s, "t%PATH%"); }},
        HostileCase{"temp_folder_with_line_end", [](ScratchRoot& s) { return TempFolderNamed(s, "t\ntouch pwned"); }},
        HostileCase{"temp_folder_writable_by_all",
                    [](ScratchRoot& s) {
                      return std::map<std::string, std::string>{{"TMPDIR", MakeTemp(s, "open", fs::perms(0777)).string()}};
                    }},
        HostileCase{"temp_folder_missing",
                    [](ScratchRoot& s) {
                      return std::map<std::string, std::string>{{"TMPDIR", (s.base() / "missing").string()}};
                    }},
        HostileCase{"temp_folder_is_a_file",
                    [](ScratchRoot& s) {
                      WriteFile(s.base() / "file", "x");
                      return std::map<std::string, std::string>{{"TMPDIR", (s.base() / "file").string()}};
                    }},
        HostileCase{"unwritable_destination",
                    [](ScratchRoot&) { return std::map<std::string, std::string>{}; }, true}),
    [](const testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.label); });

TEST(HostileSurroundings, DestinationWithShellCharactersIsRefused) {
  ScratchRoot scratch("root$(touch pwned)");
  const RunResult run = RunSetup(scratch, {"-s"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("contains characters that cannot be used"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(scratch.root() / "usr/lib"));
  EXPECT_FALSE(fs::exists(scratch.work() / "pwned"));
}

struct CommandLineCase {
  std::vector<std::string> arguments;
  int status;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
  for (const std::string& argument : c.arguments) *out << argument << ' ';
}

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, OnlyTheSilentSwitchIsAccepted) {
  ScratchRoot scratch;
  const RunResult run = RunSetup(scratch, GetParam().arguments);
  EXPECT_EQ(run.status, GetParam().status) << run.output;
  EXPECT_EQ(fs::exists(scratch.destination()), GetParam().status == 0);
  if (GetParam().status != 0) {
    EXPECT_NE(run.output.find("--silent"), std::string::npos) << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLine,
                         testing::Values(CommandLineCase{{"-s"}, 0}, CommandLineCase{{"--silent"}, 0},
                                         CommandLineCase{{"--bogus"}, 1}, CommandLineCase{{"-x"}, 1},
                                         CommandLineCase{{"/s"}, 1}, CommandLineCase{{"-h"}, 1},
                                         CommandLineCase{{"--help"}, 1}, CommandLineCase{{"-s", "extra"}, 1}));

TEST(Relaunch, NotElevatedRelaunchesOnceWithoutArguments) {
  ScratchRoot scratch;
  const fs::path log = scratch.work() / "helper.log";
  const fs::path helper = scratch.base() / "helper.sh";
  // The stand-in elevation helper logs its command line, then runs it without elevating.
  WriteFile(helper, "#!/bin/sh\nprintf '%s|' \"$@\" >> " + log.string() + "\necho >> " + log.string() + "\nexec \"$@\"\n",
            fs::perms(0755));
  const RunResult run = RunSetup(scratch, {"-s"},
                              {{"HALLMERE_SETUP_ELEVATED", "0"},
                               {"HALLMERE_SETUP_ELEVATION_HELPER", helper.string()},
                               {"DISPLAY", ":77"}});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("could not get administrator rights"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFile(log), "/usr/bin/env|DISPLAY=:77|HALLMERE_SETUP_RELAUNCHED=1|" +
                               fs::canonical(SETUP_PROGRAM).string() + "|\n");
  EXPECT_FALSE(fs::exists(scratch.destination()));
}

}  // namespace
