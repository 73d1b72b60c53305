// The installation's command texts and the platform pieces they run on: the registry and
// folder-removal stand-in, the batch launcher, private files and the browser's user and launch.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/BrowserLauncher.h"
#include "platform/PrivateFiles.h"
#include "platform/RegistryStore.h"
#include "src/core/BatchLauncher.h"
#include "src/core/InstallCommands.h"
#include "tests/installer/InstallerTestSupport.h"

namespace {

using namespace installer_test;

// A POSIX destination and a backslash-separated one; each uninstaller path is its destination plus
// uninstall.bat.
const std::string kDestination = "/usr/lib/vst3/Hallmere_2_NUVO.vst3";
const std::string kUninstaller = kDestination + "/uninstall.bat";
const std::string kWindowsDestination = "C:\\Program Files\\Common Files\\VST3\\Hallmere_2_NUVO.vst3";
const std::string kWindowsUninstaller = kWindowsDestination + "\\uninstall.bat";

TEST(CommandTexts, ExtractionQuotesArchiveAndDestination) {
  // Both paths are wrapped in double quotes so that spaces survive the shell; paths holding a
  // quote are refused by IsSafeInCommand below.
  EXPECT_EQ(installer::ExtractionCommand("/tmp/hallmere-setup-Ab12Cd/temp_corvane_Hallmere_2_NUVO.tar", kDestination),
            "tar -xf \"/tmp/hallmere-setup-Ab12Cd/temp_corvane_Hallmere_2_NUVO.tar\" -C "
            "\"/usr/lib/vst3/Hallmere_2_NUVO.vst3\"");
  EXPECT_EQ(installer::ArchiveFileName(), "temp_corvane_Hallmere_2_NUVO.tar");
}

TEST(CommandTexts, UninstallerIsTwoLinesWithoutFinalLineEnd) {
  // The first line deletes the uninstall key, the second removes the destination folder, and no
  // newline follows the second.
  EXPECT_EQ(installer::UninstallerText(kDestination),
            "REG DELETE \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane "
            "Hallmere NUVO 2.2\" /f\n@RD /S /Q \"/usr/lib/vst3/Hallmere_2_NUVO.vst3\"");
}

TEST(CommandTexts, RegistryCommandWritesTheFiveValues) {
  const std::string key = "\"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane "
                          "Hallmere NUVO 2.2\"";
  // The text starts with a space and joins five REG ADD calls with " & "; the last four have two
  // spaces after /v, UninstallString wraps the path in escaped quotes, and DisplayVersion is
  // empty.
  EXPECT_EQ(installer::RegistryCommand(kDestination, kUninstaller),
            " REG ADD " + key + " /t REG_SZ /v DisplayName /d \"Corvane Hallmere NUVO 2.2\" /f" +
                " & REG ADD " + key + " /t REG_SZ /v  InstallLocation /d \"/usr/lib/vst3/Hallmere_2_NUVO.vst3\" /f" +
                " & REG ADD " + key +
                " /t REG_SZ /v  UninstallString /d \"\\\"/usr/lib/vst3/Hallmere_2_NUVO.vst3/uninstall.bat\\\"\" /f" +
                " & REG ADD " + key + " /t REG_SZ /v  Publisher /d \"Corvane\" /f" + " & REG ADD " + key +
                " /t REG_SZ /v  DisplayVersion /d \"\" /f");
}

TEST(CommandTexts, WindowsPathsGiveTheKnownLengths) {
  // Any change to the wording, quoting or spacing of either text changes these counts.
  EXPECT_EQ(installer::UninstallerText(kWindowsDestination).size(), 180u);
  EXPECT_EQ(installer::RegistryCommand(kWindowsDestination, kWindowsUninstaller).size(), 886u);
}

struct PathCase {
  const char* path;
  bool safe;
};

class PathsInCommands : public testing::TestWithParam<PathCase> {};

TEST_P(PathsInCommands, OnlyPlainPathsAreAccepted) {
  EXPECT_EQ(installer::IsSafeInCommand(GetParam().path), GetParam().safe) << GetParam().path;
}

// Accepted are spaces, parentheses, the marks + @ , - _ and non-ASCII UTF-8 bytes; refused are the
// empty path, quotes, $, backquote, %, backslash, newline, tab and the byte 0x7f.
INSTANTIATE_TEST_SUITE_P(Table, PathsInCommands,
                         testing::Values(PathCase{"/usr/lib/vst3/Hallmere_2_NUVO.vst3", true},
                                         PathCase{"/tmp/my folder (2)/x-y_z.+@,", true},
                                         PathCase{"/tmp/caf\xc3\xa9", true},
                                         PathCase{"", false},
                                         PathCase{"/tmp/a\"b", false},
                                         PathCase{"/tmp/a'b", false},
                                         PathCase{"/tmp/$(id)", false},
                                         PathCase{"/tmp/`id`", false},
                                         PathCase{"/tmp/%PATH%", false},
                                         PathCase{"/tmp/a\\", false},
                                         PathCase{"/tmp/a\nb", false},
                                         PathCase{"/tmp/a\tb", false},
                                         PathCase{"/tmp/a\x7f", false}));

class RegistryProgram : public testing::Test {
 protected:
  // calledAs picks which file in the scratch root's usr/bin runs, REG by default or @RD for folder
  // removal; it is run with the scratch environment in the work folder.
  RunResult Reg(std::vector<std::string> arguments, const char* calledAs = "REG") {
    arguments.insert(arguments.begin(), (scratch.root() / "usr/bin" / calledAs).string());
    return RunProgram(arguments, scratch.Environment(), scratch.work());
  }
  ScratchRoot scratch;
};

TEST_F(RegistryProgram, AddOverwritesOnlyWithForce) {
  // This ADD differs only in the value name's case and lacks /f: the name counts as the existing
  // one, so it exits 1 and the first data stays.
  EXPECT_EQ(Reg({"ADD", kUninstallKey, "/t", "REG_SZ", "/v", "Publisher", "/d", "Corvane"}).status, 0);
  EXPECT_EQ(Reg({"ADD", kUninstallKey, "/t", "REG_SZ", "/v", "publisher", "/d", "Other"}).status, 1);
  EXPECT_EQ(UninstallValues(scratch.store()), (std::map<std::string, std::string>{{"Publisher", "REG_SZ:Corvane"}}));
  // A lower-case verb, the HKLM abbreviation and an upper-case /F are accepted, and with force the
  // value is replaced.
  EXPECT_EQ(Reg({"add", "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane Hallmere NUVO 2.2",
                 "/v", "Publisher", "/d", "Other", "/F"})
                .status,
            0);
  EXPECT_EQ(UninstallValues(scratch.store()), (std::map<std::string, std::string>{{"Publisher", "REG_SZ:Other"}}));
}

TEST_F(RegistryProgram, ValuesKeepTabsLineEndsAndBackslashes) {
  // The data holds a tab, a newline and backslashes, one of them trailing, and must come back
  // unchanged.
  const std::string data = "a\tb\nc\\d\\";
  // No /t is given, yet the value reads back with the REG_SZ prefix.
  ASSERT_EQ(Reg({"ADD", kUninstallKey, "/v", "Odd", "/d", data, "/f"}).status, 0);
  EXPECT_EQ(UninstallValues(scratch.store()).at("Odd"), "REG_SZ:" + data);
}

TEST_F(RegistryProgram, DeleteRemovesTheKeyWithItsSubkeysAndFailsWhenAbsent) {
  ASSERT_EQ(Reg({"ADD", kUninstallKey, "/v", "A", "/d", "1"}).status, 0);
  ASSERT_EQ(Reg({"ADD", std::string(kUninstallKey) + "\\Sub", "/v", "B", "/d", "2"}).status, 0);
  ASSERT_EQ(Reg({"ADD", "HKLM\\SOFTWARE\\Other", "/v", "C", "/d", "3"}).status, 0);
  // Deleting the key removes its Sub key too but leaves the sibling under SOFTWARE, which was
  // added as HKLM and reads back under HKEY_LOCAL_MACHINE.
  EXPECT_EQ(Reg({"DELETE", kUninstallKey, "/f"}).status, 0);
  EXPECT_FALSE(platform::registry::ReadKey(scratch.store(), kUninstallKey));
  EXPECT_FALSE(platform::registry::ReadKey(scratch.store(), std::string(kUninstallKey) + "\\Sub"));
  EXPECT_TRUE(platform::registry::ReadKey(scratch.store(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Other"));
  // Deleting a key that no longer exists exits 1.
  EXPECT_EQ(Reg({"DELETE", kUninstallKey, "/f"}).status, 1);
}

// The commands lack a key, name an unknown root, use an unknown switch, an unknown verb, or /v
// without a name; each must exit 1.
TEST_F(RegistryProgram, RefusesBadSyntax) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"ADD"}, {"ADD", "NOTAROOT\\Key", "/v", "A"}, {"ADD", kUninstallKey, "/x"},
        {"QUERYX", kUninstallKey}, {"ADD", kUninstallKey, "/v"}})
    EXPECT_EQ(Reg(arguments).status, 1) << arguments.size();
}

TEST_F(RegistryProgram, CommandsRunningAtOnceKeepEveryValue) {
  std::string command;
  // The twelve REG ADD commands are joined with &, so they run in the background at the same time;
  // a lost concurrent update would leave fewer than 12 values.
  for (int i = 0; i < 12; ++i)
    command += (i ? " & " : "") + std::string("REG ADD \"") + kUninstallKey + "\" /v V" + std::to_string(i) +
               " /d " + std::to_string(i) + " /f";
  ::setenv("HALLMERE_SETUP_ROOT", scratch.root().c_str(), 1);
  const BatchResult run = RunElevatedBatch(scratch.work(), command);
  // EXPECT rather than ASSERT, so the unsetenv below runs even on failure and later tests do not
  // see the variable.
  EXPECT_EQ(run.status, 0) << run.error << run.errorOutput;
  ::unsetenv("HALLMERE_SETUP_ROOT");
  EXPECT_EQ(UninstallValues(scratch.store()).size(), 12u);
}

TEST_F(RegistryProgram, RemoveFolderTakesTheTreeAndRefusesTheRoot) {
  const fs::path folder = scratch.root() / "usr/lib/vst3/Plug.vst3";
  WriteFile(folder / "Contents/a.txt", "a");
  // A symlink pointing outside the tree: removal must delete the link, never its target.
  fs::create_symlink("/etc/hostname", folder / "link");
  EXPECT_EQ(Reg({"/S", "/Q", folder.string()}, "@RD").status, 0);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(fs::exists("/etc/hostname"));
  // Removing a folder that is gone exits 2; the scratch root itself and a relative path are
  // refused with a nonzero status, and REG beside them survives.
  EXPECT_EQ(Reg({"/S", "/Q", folder.string()}, "@RD").status, 2);
  EXPECT_NE(Reg({"/S", "/Q", scratch.root().string()}, "@RD").status, 0);
  EXPECT_NE(Reg({"/S", "/Q", "relative/folder"}, "@RD").status, 0);
  EXPECT_TRUE(fs::exists(scratch.root() / "usr/bin/REG"));
}

TEST(ElevatedBatch, RunsCleanWaitsForBackgroundCommandsAndReportsTheStatus) {
  ScratchRoot scratch;
  const fs::path report = scratch.work() / "report";
  // Only sleep and touch are linked into the scratch usr/bin, since the batch's PATH points there.
  for (const char* program : {"sleep", "touch"}) fs::create_symlink(fs::path("/usr/bin") / program, scratch.root() / "usr/bin" / program);
  // The sleep and echo run in the background while the batch reaches exit 3 first, so the report
  // exists afterwards only if the runner waits for background commands.
  const std::string batch = "sleep 0.2 && echo \"$TAR_OPTIONS|$PATH|${HOME-none}\" > " + report.string() +
                            " & touch " + (scratch.work() / "made").string() + " ; exit 3";
  ::setenv("HALLMERE_SETUP_ROOT", scratch.root().c_str(), 1);
  const BatchResult run = RunElevatedBatch(scratch.work(), batch);
  ::unsetenv("HALLMERE_SETUP_ROOT");
  const int status = run.status;
  EXPECT_EQ(status, 3) << run.error;
  const std::string root = scratch.root().string();
  // PATH lists the six standard folders under the scratch root, HOME is unset, and TAR_OPTIONS
  // stops tar from restoring archive owners and permissions.
  EXPECT_EQ(ReadFile(report), "--no-same-permissions --no-same-owner|" + root + "/usr/local/sbin:" + root +
                                  "/usr/local/bin:" + root + "/usr/sbin:" + root + "/usr/bin:" + root + "/sbin:" +
                                  root + "/bin|none\n");
  // touch asks for 0666, so 0644 shows the batch ran with a mask that clears only group and other
  // write.
  EXPECT_EQ(fs::status(scratch.work() / "made").permissions(), fs::perms(0644));
}

struct FolderCase {
  const char* label;
  fs::perms permissions;
  bool otherOwner;
  bool trusted;
};

class TrustedFolders : public testing::TestWithParam<FolderCase> {};

TEST_P(TrustedFolders, OthersMustNotBeAbleToSwapItsContents) {
  ScratchRoot scratch;
  const fs::path folder = scratch.work() / "candidate";
  fs::create_directories(folder);
  // Permissions are set after creation so the process umask cannot strip bits such as sticky or
  // group write.
  fs::permissions(folder, GetParam().permissions);
  if (GetParam().otherOwner) {
    // Giving the folder to another owner needs root; without it the case is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder away";
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  }
  std::string why;
  EXPECT_EQ(platform::IsTrustedFolder(folder, why), GetParam().trusted) << why;
  // A folder that does not exist is refused as well.
  EXPECT_EQ(platform::IsTrustedFolder(folder / "missing", why), false);
}

// Owner-only and sticky world-writable folders pass; world or group write without sticky, or a
// different owner, fail.
INSTANTIATE_TEST_SUITE_P(Table, TrustedFolders,
                         testing::Values(FolderCase{"own_private", fs::perms(0700), false, true},
                                         FolderCase{"own_shared_sticky", fs::perms(01777), false, true},
                                         FolderCase{"world_writable", fs::perms(0777), false, false},
                                         FolderCase{"group_writable", fs::perms(0770), false, false},
                                         FolderCase{"other_owner", fs::perms(0755), true, false}),
                         [](const testing::TestParamInfo<FolderCase>& param) { return std::string(param.param.label); });

TEST(PrivateFiles, NewFilesNeverReplaceOrFollowExistingOnes) {
  ScratchRoot scratch;
  const fs::path victim = scratch.work() / "victim";
  WriteFile(victim, "keep");
  fs::create_symlink(victim, scratch.work() / "link");
  const std::string bytes = "data";
  const std::span<const unsigned char> data(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::string error;
  // Through a symlink and onto an existing file, WriteNewFile fails and the victim keeps its
  // bytes.
  EXPECT_FALSE(platform::WriteNewFile(scratch.work() / "link", data, 0600, error));
  EXPECT_FALSE(platform::WriteNewFile(victim, data, 0600, error));
  EXPECT_EQ(ReadFile(victim), "keep");
  ASSERT_TRUE(platform::WriteNewFile(scratch.work() / "new", data, 0600, error)) << error;
  EXPECT_EQ(fs::status(scratch.work() / "new").permissions(), fs::perms(0600));
}

TEST(PrivateFiles, PrivateFolderIsOwnerOnlyAndGoesAwayWithItsContents) {
  ScratchRoot scratch;
  std::string error;
  fs::path made;
  {
    // Create makes the folder inside scratch.temp(); leaving the block runs its destructor, which
    // must remove the folder and the file written into it.
    std::optional<platform::PrivateFolder> folder = platform::PrivateFolder::Create(scratch.temp(), error);
    ASSERT_TRUE(folder) << error;
    made = folder->path();
    EXPECT_EQ(fs::status(made).permissions(), fs::perms(0700));
    WriteFile(made / "file", "x");
  }
  EXPECT_FALSE(fs::exists(made));
}

struct BrowserCase {
  const char* label;
  uid_t effectiveUid;
  std::map<std::string, std::string> environment;
  bool launches;
  std::optional<platform::UserIds> user;
};

class BrowserUsers : public testing::TestWithParam<BrowserCase> {};

TEST_P(BrowserUsers, TheBrowserNeverRunsAsRoot) {
  const BrowserCase& c = GetParam();
  // BrowserUser takes the effective uid, an environment lookup and a uid-to-group lookup, returns
  // whether to launch, and fills user when the browser must run as another account.
  std::optional<platform::UserIds> user;
  const bool launches = platform::BrowserUser(
      c.effectiveUid,
      [&](const char* name) {
        const auto found = c.environment.find(name);
        // Names missing from the case's map read as null, as getenv returns for unset variables.
        return found == c.environment.end() ? static_cast<const char*>(nullptr) : found->second.c_str();
      },
      [](uid_t uid) { return uid == 1000 ? std::optional<gid_t>(100) : std::nullopt; }, user);
  EXPECT_EQ(launches, c.launches);
  EXPECT_EQ(user, c.user);
}

// Root finds the invoking user through PKEXEC_UID, whose group is looked up, or through SUDO_UID
// with SUDO_GID; an unknown user, root invoked by root, a garbled uid or a user without a group
// means no launch.
INSTANTIATE_TEST_SUITE_P(
    Table, BrowserUsers,
    testing::Values(BrowserCase{"plain_user", 1000, {}, true, std::nullopt},
                    BrowserCase{"root_from_pkexec", 0, {{"PKEXEC_UID", "1000"}}, true, platform::UserIds{1000, 100}},
                    BrowserCase{"root_from_sudo", 0, {{"SUDO_UID", "1001"}, {"SUDO_GID", "1002"}}, true,
                                platform::UserIds{1001, 1002}},
                    BrowserCase{"root_unknown_user", 0, {}, false, std::nullopt},
                    BrowserCase{"root_invoked_by_root", 0, {{"SUDO_UID", "0"}, {"SUDO_GID", "0"}}, false,
                                std::nullopt},
                    BrowserCase{"root_garbled_uid", 0, {{"PKEXEC_UID", "10x"}}, false, std::nullopt},
                    BrowserCase{"root_user_without_group", 0, {{"PKEXEC_UID", "4242"}}, false, std::nullopt}),
    [](const testing::TestParamInfo<BrowserCase>& param) { return std::string(param.param.label); });

// Starting the opener is reported as it went, whether the browser runs as this process or,
// from root, as the invoking user.
struct LaunchCase {
  const char* label;
  bool asInvokingUser;
  const char* opener;
  bool started;
};

class BrowserLaunch : public testing::TestWithParam<LaunchCase> {};

TEST_P(BrowserLaunch, AFailedStartIsReported) {
  const LaunchCase& c = GetParam();
  std::optional<platform::UserIds> user;
  if (c.asInvokingUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a program as another user";
    user = platform::UserIds{65534, 65534};
  }
  // StartBrowser returns whether the opener started; a missing opener must report false both
  // directly and when run as another user.
  EXPECT_EQ(platform::StartBrowser(c.opener, "https://versewell.example/", user), c.started);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrowserLaunch,
    testing::Values(LaunchCase{"as_this_process", false, "/bin/true", true},
                    LaunchCase{"as_this_process_without_opener", false, "/nonexistent/xdg-open", false},
                    LaunchCase{"as_invoking_user", true, "/bin/true", true},
                    LaunchCase{"as_invoking_user_without_opener", true, "/nonexistent/xdg-open", false}),
    [](const testing::TestParamInfo<LaunchCase>& param) { return std::string(param.param.label); });

}  // namespace
