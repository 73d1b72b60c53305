#include "resources/bitmaps/ResourceTableWriter.h"

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace bitmaps {
namespace {

// A path inside an assembler string: quotes and backslashes escaped.
std::string assemblerString(const std::string& text)
{
    std::string quoted;
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

// The assembler symbol of a picture file: "hallmere_bitmap_knob3_2x_png".
std::string symbolOf(const ResourceFile& file)
{
    std::string symbol = "hallmere_bitmap_";
    for (char c : file.path.substr(file.path.find_last_of('/') + 1))
        symbol += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return symbol;
}

} // namespace

std::string resourceNameOf(const std::string& fileName)
{
    std::string name = fileName;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

void writeResourceTable(const std::string& sourcePath, const std::vector<ResourceFile>& files)
{
    std::ofstream out(sourcePath, std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot create " + sourcePath);
    out << "// Generated at build time by the editor bitmap program: do not edit.\n"
           "#include \"resources/EditorBitmaps.h\"\n\n"
           "// The PNG files themselves, assembled into read-only data.\n"
           "__asm__(\n"
           "    \".pushsection .rodata.hallmere_editor_bitmaps, \\\"a\\\"\\n\"\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string symbol = symbolOf(files[i]);
        out << "    \".balign 8\\n\"\n"
               "    \".global "
            << symbol << "\\n.hidden " << symbol << "\\n.type " << symbol << ", @object\\n\"\n"
            << "    \"" << symbol << ":\\n\"\n"
            << "    \".incbin \\\"" << assemblerString(assemblerString(files[i].path)) << "\\\"\\n\"\n";
    }
    out << "    \".popsection\\n\");\n\n";
    out << "extern \"C\" {\n";
    for (const ResourceFile& file : files)
        out << "__attribute__((visibility(\"hidden\"))) extern const unsigned char " << symbolOf(file) << "[];\n";
    out << "}\n\nconst VSTGUI::EmbeddedResource kEditorBitmaps[] = {\n";
    for (const ResourceFile& file : files)
        out << "    {\"" << file.resourceName << "\", " << symbolOf(file) << ", " << file.size << "},\n";
    out << "};\n\nconst std::size_t kEditorBitmapCount = sizeof(kEditorBitmaps) / sizeof(kEditorBitmaps[0]);\n";
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + sourcePath);
}

} // namespace bitmaps
