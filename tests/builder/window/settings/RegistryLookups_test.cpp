#include "builder/window/settings/RegistryLookups.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using platform::RegistryStandIn;

namespace {

// A registry stand-in file written by the test.
class RegistryFile {
public:
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor doesn't
    // allow. The local QFile is closed at the end, so the text is complete before it is loaded.
    explicit RegistryFile(const QByteArray& text)
    {
        EXPECT_TRUE(m_dir.isValid());
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString path() const { return m_dir.filePath("registry.ini"); }
    RegistryStandIn loaded() const
    {
        RegistryStandIn registry(path());
        EXPECT_TRUE(registry.load());
        return registry;
    }

private:
    // The folder is deleted together with this object, so a RegistryFile must live as long as its
    // path is in use.
    QTemporaryDir m_dir;
};

// Each Folder value ends in the version of its own key, so the folder returned by the lookup tells
// which key won.
QByteArray toolchainKeys(const QStringList& versions)
{
    QByteArray text;
    for (const QString& version : versions) {
        text += "[HKEY_LOCAL_MACHINE\\Software\\Phyton\\Phyton Project-SE\\" + version.toUtf8() + "]\r\n";
        text += "Folder=/opt/phyton/" + version.toUtf8() + "\r\n";
    }
    return text;
}

TEST(RegistryLookupsTest, ToolchainTakesTheHighestVersion)
{
    // Versions are compared by value, and only a value above 0 and above the best so far wins.
    // "4.0" and "4.00" are both 400, so the earlier one stays, while "0.1" is worth 1 and beats
    // "5", which has no dot and counts 0.
    const struct {
        const char* name;
        QStringList subKeys;
        QString expected;
    } cases[] = {
        {"4.0 beats 3.10 and 3.2", {"3.2", "3.10", "4.0"}, "/opt/phyton/4.0"},
        {"3.10 is 310, above 3.2 (302)", {"3.2", "3.10"}, "/opt/phyton/3.10"},
        {"equal values: the first stays", {"4.0", "4.00"}, "/opt/phyton/4.0"},
        {"a name that is no version is skipped", {"Common", "3.5", "beta.x", "2.0"}, "/opt/phyton/3.5"},
        {"a name without a dot counts 0", {"5", "0.1"}, "/opt/phyton/0.1"},
        {"only names worth 0: nothing", {"Tools", "7"}, ""},
        {"no sub-keys: nothing", {}, ""},
    };
    for (const auto& row : cases) {
        RegistryFile file(toolchainKeys(row.subKeys));
        EXPECT_EQ(FindToolchainFolder(file.loaded()), row.expected) << row.name;
    }
}

// The digit before the dot counts 100 and the part after it is added: 3.10 is 300 + 10. In "3.2.5"
// the rest, 2.5, is rounded to 2, giving 302. A value of 0 is still a result, unlike nullopt,
// which marks a name that can't be read.
TEST(RegistryLookupsTest, VersionValuesOfSubKeyNames)
{
    EXPECT_EQ(ToolchainVersionValue("3.10"), 310.0);
    EXPECT_EQ(ToolchainVersionValue("4.0"), 400.0);
    EXPECT_EQ(ToolchainVersionValue("3.2.5"), 302.0);  // the part after the dot is rounded, halves to even
    EXPECT_EQ(ToolchainVersionValue(".5"), 0.0);       // the dot must follow the first character
    EXPECT_EQ(ToolchainVersionValue("x.1"), std::nullopt);
    EXPECT_EQ(ToolchainVersionValue("3."), std::nullopt);
}

// One separator of either kind is removed at the end, unless it is the whole value. Quotes go
// before that, so the slash inside the closing quote is removed too.
TEST(RegistryLookupsTest, FolderValueIsCutAndLosesOneTrailingSeparator)
{
    const struct {
        const char* stored;
        QString expected;
    } cases[] = {
        {"C:\\Tools\\", "C:\\Tools"},
        {"C:\\", "C:"},
        {"\\", "\\"},
        {"/opt/trellic/", "/opt/trellic"},
        {"/", "/"},
        {"/opt/x//", "/opt/x/"},
        {"\"/opt/with blank/\"", "/opt/with blank"},
    };
    for (const auto& row : cases) {
        RegistryFile file(QByteArray("[HKEY_LOCAL_MACHINE\\Software\\Vexmoor\\TL]\r\nFolder=") + row.stored + "\r\n");
        EXPECT_EQ(FindLibraryFolder(file.path()), row.expected) << row.stored;
    }
}

// A key without a Folder value and a registry file that doesn't exist both give an empty text, so
// callers need only one check.
TEST(RegistryLookupsTest, LibraryValueNameAndKeyPathIgnoreCase)
{
    RegistryFile file("[hkey_local_machine\\SOFTWARE\\vexmoor\\tl]\r\nInstallDir=/wrong\r\nFOLDER=/opt/tl\r\n");
    EXPECT_EQ(FindLibraryFolder(file.path()), "/opt/tl");

    RegistryFile noValue("[HKEY_LOCAL_MACHINE\\Software\\Vexmoor\\TL]\r\nPath=/opt/tl\r\n");
    EXPECT_EQ(FindLibraryFolder(noValue.path()), "");
    EXPECT_EQ(FindLibraryFolder(QStringLiteral("/no/such/registry.ini")), "");
    EXPECT_EQ(FindToolchainFolder(QStringLiteral("/no/such/registry.ini")), "");
}

// "One" is listed once although a second section spells it in lower case. "Two" is known only
// through its child, yet it exists and has no values. "AB" must not be listed below "A", which a
// plain prefix comparison would get wrong.
TEST(RegistryStandInTest, SubKeysComeFromSectionsBelowAKey)
{
    RegistryFile file("[HKEY_LOCAL_MACHINE\\Software\\A\\One]\r\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\A\\Two\\Deeper]\r\n"
                      "[hkey_local_machine\\software\\a\\one\\x]\r\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\AB]\r\n");
    const RegistryStandIn registry = file.loaded();
    EXPECT_EQ(registry.subKeys("HKEY_LOCAL_MACHINE\\Software\\A"), (QStringList{"One", "Two"}));
    EXPECT_TRUE(registry.keyExists("HKEY_LOCAL_MACHINE\\Software\\A\\Two"));  // only a sub-key has a section
    EXPECT_FALSE(registry.keyExists("HKEY_LOCAL_MACHINE\\Software\\A\\Three"));
    EXPECT_TRUE(registry.values("HKEY_LOCAL_MACHINE\\Software\\A\\Two").isEmpty());
}

// The variable is removed before and after, so neither the surroundings nor this test decides what
// others see.
TEST(RegistryStandInTest, LocationComesFromTheEnvironment)
{
    qunsetenv(RegistryStandIn::kEnvironmentVariable);
    EXPECT_EQ(RegistryStandIn::defaultPath(), "/etc/xdg/phonaset4/registry.ini");
    qputenv(RegistryStandIn::kEnvironmentVariable, "/tmp/elsewhere.ini");
    EXPECT_EQ(RegistryStandIn::defaultPath(), "/tmp/elsewhere.ini");
    qunsetenv(RegistryStandIn::kEnvironmentVariable);
}

}  // namespace
