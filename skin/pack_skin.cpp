// Build-time tool: packs the layouts, pictures and boot images into the skin
// archive that is linked into the program.
// Usage: korvex_skin_pack <out.zip> <manifest>
// Each manifest line is "<member name>\t<source path>".
#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Member {
    std::string name;
    std::string path;
    std::vector<char> data;
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string bareName(const std::string& member) {
    const auto slash = member.rfind('/');
    return slash == std::string::npos ? member : member.substr(slash + 1);
}

bool readFile(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Readers look members up by full name or bare name, both without regard to
// case, so two members that differ only there would hide one another.
bool checkNames(const std::vector<Member>& members) {
    bool ok = true;
    std::map<std::string, const Member*> full, bare;
    for (const Member& m : members) {
        if (auto [it, fresh] = full.emplace(lower(m.name), &m); !fresh) {
            std::fprintf(stderr, "skin: %s and %s both give the member %s\n", it->second->path.c_str(),
                         m.path.c_str(), m.name.c_str());
            ok = false;
        }
        if (auto [it, fresh] = bare.emplace(lower(bareName(m.name)), &m); !fresh) {
            std::fprintf(stderr, "skin: the members %s and %s have the same file name\n",
                         it->second->name.c_str(), m.name.c_str());
            ok = false;
        }
    }
    return ok;
}

bool checkContent(const Member& m) {
    if (m.data.empty()) {
        std::fprintf(stderr, "skin: %s is empty (readers treat an empty member as missing)\n", m.path.c_str());
        return false;
    }
    const std::string name = lower(m.name);
    if (endsWith(name, ".png")) {
        static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (m.data.size() < 8 || !std::equal(sig, sig + 8, reinterpret_cast<const unsigned char*>(m.data.data()))) {
            std::fprintf(stderr, "skin: %s is not a PNG picture\n", m.path.c_str());
            return false;
        }
    } else if (endsWith(name, ".xml")) {
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_buffer(m.data.data(), m.data.size());
        if (!r) {
            std::fprintf(stderr, "%s: malformed layout at byte %td: %s\n", m.path.c_str(), r.offset,
                         r.description());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out.zip> <manifest>\n", argv[0]);
        return 2;
    }
    const std::string outPath = argv[1];
    std::ifstream manifest(argv[2]);
    if (!manifest) {
        std::fprintf(stderr, "skin: cannot read the manifest %s\n", argv[2]);
        return 1;
    }

    std::vector<Member> members;
    bool ok = true;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty()) continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
            std::fprintf(stderr, "skin: bad manifest line: %s\n", line.c_str());
            return 1;
        }
        Member m{line.substr(0, tab), line.substr(tab + 1), {}};
        if (!readFile(m.path, m.data)) {
            std::fprintf(stderr, "skin: cannot read %s\n", m.path.c_str());
            ok = false;
            continue;
        }
        ok = checkContent(m) && ok;
        members.push_back(std::move(m));
    }
    ok = checkNames(members) && ok;
    if (!ok) return 1;

    // Same inputs, same bytes: members sorted and stamped with a fixed time.
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.name < b.name; });
    const std::string tmpPath = outPath + ".tmp";
    int err = 0;
    zip_t* zip = zip_open(tmpPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!zip) {
        std::fprintf(stderr, "skin: cannot create %s (libzip error %d)\n", tmpPath.c_str(), err);
        return 1;
    }
    const time_t fixedTime = 1577836800;  // 2020-01-01 00:00:00 UTC
    for (const Member& m : members) {
        zip_source_t* src = zip_source_buffer(zip, m.data.data(), m.data.size(), 0);
        const zip_int64_t index = src ? zip_file_add(zip, m.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            std::fprintf(stderr, "skin: cannot add %s: %s\n", m.name.c_str(), zip_strerror(zip));
            zip_discard(zip);
            return 1;
        }
        // PNG data is already compressed; deflating it again only costs time.
        const bool png = endsWith(lower(m.name), ".png");
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), png ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), fixedTime, 0);
    }
    if (zip_close(zip) != 0) {
        std::fprintf(stderr, "skin: cannot write %s: %s\n", tmpPath.c_str(), zip_strerror(zip));
        zip_discard(zip);
        return 1;
    }
    std::error_code ec;
    std::filesystem::rename(tmpPath, outPath, ec);
    if (ec) {
        std::fprintf(stderr, "skin: cannot move %s into place: %s\n", outPath.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
