// The `setup` program run as a user would: silent installation into a scratch root, the
// uninstaller, reinstallation, hostile surroundings, the command line and the relaunch.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// The VST 3 folder holds the bundle folder alone: no earlier installation kept aside.
void ExpectNothingBesideTheBundle(const ScratchRoot& scratch) {
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.root() / "usr/lib/vst3"), fs::directory_iterator()), 1);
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

// A good installation with a file of its own in the bundle folder: a run that fails or is
// stopped must leave it (and its uninstall entry) as it was.
class EarlierInstallation {
 public:
  explicit EarlierInstallation(ScratchRoot& scratch) : scratch_(scratch) {
    EXPECT_EQ(RunSetup(scratch, {"-s"}).status, 0);
    WriteFile(scratch.destination() / "previous-marker", "previous");
    tree_ = ReadTree(scratch.destination());
  }
  const std::map<std::string, std::string>& tree() const { return tree_; }

  void ExpectKept() const {
    EXPECT_EQ(ReadTree(scratch_.destination()), tree_);
    EXPECT_EQ(UninstallValues(scratch_.store()), ExpectedValues(scratch_));
    ExpectNothingBesideTheBundle(scratch_);
  }

 private:
  ScratchRoot& scratch_;
  std::map<std::string, std::string> tree_;
};

// Each case starts from a good installation; the failing run must report an error (the
// message, when given, among its output), run nothing foreign and keep that installation.
struct HostileCase {
  const char* label;
  std::function<std::map<std::string, std::string>(ScratchRoot&)> prepare;  // extra environment
  bool unprivileged = false;
  const char* message = nullptr;
  bool namesTmpdir = false;  // the message names TMPDIR as the user set it
  bool smallFileLimit = false;  // the run may write only small files
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.label; }

class FailingInstall : public testing::TestWithParam<HostileCase> {};

fs::path MakeTemp(ScratchRoot& scratch, const std::string& name, fs::perms permissions = fs::perms(0700)) {
  const fs::path folder = scratch.base() / name;
  fs::create_directories(folder);
  fs::permissions(folder, permissions);
  return folder;
}

// Root writes anywhere: such runs drop to an ordinary user, who cannot write to the system's
// folders, yet can run a copy of the program.
std::string ProgramForUser(const ScratchRoot& scratch) {
  const std::string program = (scratch.base() / "setup").string();
  if (!fs::exists(program)) fs::copy_file(SETUP_PROGRAM, program);
  fs::permissions(program, fs::perms(0755));
  return program;
}

TEST_P(FailingInstall, ReportsAnErrorAndKeepsThePreviousInstallation) {
  const HostileCase& c = GetParam();
  ScratchRoot scratch;
  const EarlierInstallation earlier(scratch);
  ASSERT_FALSE(HasFailure()) << "no earlier installation to start from";
  const auto environment = c.prepare(scratch);
  std::string program = SETUP_PROGRAM;
  std::optional<uid_t> user;
  if (c.unprivileged) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
    user = 65534;
    program = ProgramForUser(scratch);
  }
  std::vector<std::string> arguments{"-s"};
  if (c.smallFileLimit) {
    // Files larger than 64 blocks cannot be written; the signal that would end the program
    // is ignored, so that the write itself fails.
    arguments = {"-c", "trap '' XFSZ; ulimit -f 64; exec \"$0\" -s", program};
    program = "/bin/sh";
  }
  const RunResult run = RunSetup(scratch, arguments, environment, user, program);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("setup: "), std::string::npos) << run.output;
  if (c.message != nullptr) {
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  if (c.namesTmpdir) {
    EXPECT_NE(run.output.find("\"" + environment.at("TMPDIR") + "\""), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("hallmere-setup-"), std::string::npos) << run.output;
  }
  earlier.ExpectKept();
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
        HostileCase{"failing_tar_with_its_own_message",
                    [](ScratchRoot& s) {
                      s.ReplaceProgram("tar", "echo 'tar: Hallmere_2_NUVO.so: Cannot write: Disk quota exceeded' >&2\nexit 2");
                      return std::map<std::string, std::string>{};
                    },
                    false, "(exit status 2):\ntar: Hallmere_2_NUVO.so: Cannot write: Disk quota exceeded"},
        HostileCase{"tar_that_damages_a_member_keeping_its_size",
                    [](ScratchRoot& s) {
                      s.ReplaceProgram("tar", "/usr/bin/tar \"$@\" || exit\n"
                                              "printf X | /usr/bin/dd of=\"$4/Contents/Resources/moduleinfo.json\" "
                                              "bs=1 seek=3 conv=notrunc 2>/dev/null");
                      return std::map<std::string, std::string>{};
                    },
                    false, "moduleinfo.json"},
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
        HostileCase{"temp_folder_with_dollar", [](ScratchRoot& s) { return TempFolderNamed(s, "t$(touch pwned)"); }, false, "contains characters that cannot be used", true},
        HostileCase{"temp_folder_with_backquote", [](ScratchRoot& s) { return TempFolderNamed(s, "t`touch pwned`"); }, false, "contains characters that cannot be used", true},
        HostileCase{"temp_folder_with_quote", [](ScratchRoot& s) { return TempFolderNamed(s, "t\" ; touch pwned ; \""); }, false, "contains characters that cannot be used", true},
        HostileCase{"temp_folder_with_percent", [](ScratchRoot& s) { return TempFolderNamed(s, "t%PATH%"); }, false, "contains characters that cannot be used", true},
        HostileCase{"temp_folder_with_line_end", [](ScratchRoot& s) { return TempFolderNamed(s, "t\ntouch pwned"); }, false, "contains characters that cannot be used", true},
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
                    [](ScratchRoot&) { return std::map<std::string, std::string>{}; }, true},
        HostileCase{"archive_too_large_for_the_temporary_folder",
                    [](ScratchRoot&) { return std::map<std::string, std::string>{}; }, false, "File too large", false,
                    true}),
    [](const testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.label); });

// True while the process runs (a zombie has ended).
bool IsRunning(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t state = stat.rfind(')');
  return state != std::string::npos && state + 2 < stat.size() && stat[state + 2] != 'Z';
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// An installation stopped while tar unpacks or REG registers. A handled signal makes setup
// stop the batch, wait for it, put the earlier installation back and end by that signal. A
// SIGKILL stands for a power loss: everything stops where it is, and the next start sorts it
// out: the earlier installation comes back unless the new one was already complete.
struct InterruptCase {
  const char* label;
  int signal;
  const char* slowProgram;  // "tar" or "REG"
  bool newInstallationComplete;  // when the signal comes, what the stop leaves in place
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.label; }

class InterruptedInstall : public testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptedInstall, LeavesNothingStrandedAndTheNextInstallationWorks) {
  const InterruptCase& c = GetParam();
  ScratchRoot scratch;
  const EarlierInstallation earlier(scratch);
  ASSERT_FALSE(HasFailure()) << "no earlier installation to start from";
  const fs::path started = scratch.work() / "started";
  const fs::path pidFile = scratch.work() / "slow.pid";
  const std::string real = c.slowProgram == std::string("tar") ? "/usr/bin/tar" : REG_PROGRAM;
  // The slow program does part of its work, then waits. Told to stop, it takes its time and
  // writes into the destination once more, as a tar still unpacking would: setup must wait
  // for it before putting anything back.
  const std::string partly = c.slowProgram == std::string("tar")
                                 ? "/usr/bin/tar -xf \"$2\" -C \"$4\" ./Contents/Resources/moduleinfo.json\n"
                                 : "";
  scratch.ReplaceProgram(c.slowProgram,
                         "echo $$ >> " + pidFile.string() + "\n" + partly + "trap '/usr/bin/sleep 0.3; echo late > \"" +
                             scratch.destination().string() + "/late\"; exit 1' TERM\n/usr/bin/touch " +
                             started.string() + "\nwhile :; do /usr/bin/sleep 0.05; done");
  const fs::path log = scratch.work() / "setup.log";
  const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t setup = StartProgram({SETUP_PROGRAM, "-s"}, scratch.Environment(), scratch.work(), logFd);
  ::close(logFd);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(started); })) << ReadFile(log);
  ASSERT_EQ(::kill(setup, c.signal), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(setup, &status, 0), setup);
  std::vector<pid_t> slow;
  std::istringstream pids(ReadFile(pidFile));
  for (pid_t pid = 0; pids >> pid;) slow.push_back(pid);
  ASSERT_FALSE(slow.empty());

  if (c.signal == SIGKILL) {
    // The power goes: the batch stops too, leaving the earlier installation aside.
    for (const pid_t pid : slow) ::kill(pid, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return std::none_of(slow.begin(), slow.end(), IsRunning); }));
    bool aside = false;
    for (const auto& entry : fs::directory_iterator(scratch.root() / "usr/lib/vst3"))
      aside = aside || entry.path().filename().string().starts_with(".Hallmere_2_NUVO.previous-");
    EXPECT_TRUE(aside) << "the stop did not happen while the earlier installation was aside";
  } else {
    ASSERT_TRUE(WIFSIGNALED(status)) << ReadFile(log);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_NE(ReadFile(log).find("setup: "), std::string::npos);
    // Setup waited for the batch: nothing of it runs on, nothing came in after the put-back.
    for (const pid_t pid : slow) EXPECT_FALSE(IsRunning(pid)) << pid;
    earlier.ExpectKept();
    EXPECT_TRUE(fs::is_empty(scratch.temp()));
  }

  // The next start, with a tar that fails: what the recovery left is kept as it is.
  scratch.ReplaceProgram(c.slowProgram, "exec " + real + " \"$@\"");
  scratch.ReplaceProgram("tar", "exit 2");
  const RunResult failing = RunSetup(scratch, {"-s"});
  EXPECT_EQ(failing.status, 1) << failing.output;
  if (c.newInstallationComplete) {
    EXPECT_EQ(ReadTree(scratch.destination()), BundleWithUninstaller(scratch));
  } else {
    EXPECT_EQ(ReadTree(scratch.destination()), earlier.tree());
  }
  ExpectNothingBesideTheBundle(scratch);

  scratch.ReplaceProgram("tar", "exec /usr/bin/tar \"$@\"");
  const RunResult again = RunSetup(scratch, {"-s"});
  ASSERT_EQ(again.status, 0) << again.output;
  ExpectInstalled(scratch);
  ExpectNothingBesideTheBundle(scratch);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterruptedInstall,
    testing::Values(InterruptCase{"sigint_while_unpacking", SIGINT, "tar", false},
                    InterruptCase{"sigterm_while_unpacking", SIGTERM, "tar", false},
                    InterruptCase{"sighup_while_unpacking", SIGHUP, "tar", false},
                    InterruptCase{"sigterm_while_registering", SIGTERM, "REG", false},
                    InterruptCase{"power_loss_while_unpacking", SIGKILL, "tar", false},
                    InterruptCase{"power_loss_while_registering", SIGKILL, "REG", true}),
    [](const testing::TestParamInfo<InterruptCase>& param) { return std::string(param.param.label); });

// The root folder variable moves every system folder; a value that is not an existing
// folder's absolute path must stop the program rather than fall back to the real system.
struct RootCase {
  const char* label;
  std::function<std::string(const ScratchRoot&)> value;
};

void PrintTo(const RootCase& c, std::ostream* out) { *out << c.label; }

class RefusedRoot : public testing::TestWithParam<RootCase> {};

TEST_P(RefusedRoot, EndsWithAClearMessageAndInstallsNothing) {
  ScratchRoot scratch;
  std::map<std::string, std::string> environment = scratch.Environment();
  environment["HALLMERE_SETUP_ROOT"] = GetParam().value(scratch);
  std::vector<std::string> command{SETUP_PROGRAM, "-s"};
  std::optional<uid_t> user;
  // A fall-back to the real system must not be able to install anything: as root the run
  // drops to an ordinary user.
  if (::geteuid() == 0) {
    user = 65534;
    command[0] = ProgramForUser(scratch);
  }
  const RunResult run = RunProgram(command, environment, scratch.work(), user);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("setup: HALLMERE_SETUP_ROOT \"" + environment["HALLMERE_SETUP_ROOT"] + "\""),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(scratch.root() / "usr/lib"));
  EXPECT_FALSE(fs::exists(scratch.work() / "usr"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedRoot,
    testing::Values(RootCase{"relative", [](const ScratchRoot&) { return std::string("../root"); }},
                    RootCase{"empty", [](const ScratchRoot&) { return std::string(); }},
                    RootCase{"missing", [](const ScratchRoot& s) { return (s.base() / "missing").string(); }},
                    RootCase{"a_file", [](const ScratchRoot& s) { return (s.root() / "usr/bin/REG").string(); }}),
    [](const testing::TestParamInfo<RootCase>& param) { return std::string(param.param.label); });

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
