// Built-in map sources, tile URLs and the user's sources file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "maps/MapSource.h"
#include "maps/MapSourcesFile.h"
#include "platform/Utf8Path.h"
#include "tests/support/TempFolder.h"

namespace quillon {
namespace {

TEST(MapSourceTest, BuiltInSources) {
  const std::vector<MapSource> sources = BuiltInMapSources();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].name, "None");
  EXPECT_FALSE(sources[0].HasTiles());
  const MapSource& osm = sources[1];
  EXPECT_EQ(osm.name, "OpenStreetMap");
  EXPECT_EQ(osm.urlTemplate, "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
  EXPECT_EQ(osm.minZoom, 0);
  EXPECT_EQ(osm.maxZoom, 19);
  EXPECT_EQ(osm.tileSize, 256);
  EXPECT_EQ(osm.attribution, "\xC2\xA9 OpenStreetMap contributors");
}

TEST(MapSourceTest, FormatTileUrl) {
  struct Case {
    const char* urlTemplate;
    int z, x, y;
    const char* url;
  } const cases[] = {
      {"https://tile.openstreetmap.org/{z}/{x}/{y}.png", 5, 17, 11, "https://tile.openstreetmap.org/5/17/11.png"},
      {"http://t/{z}/{x}/{-y}.jpg", 3, 1, 2, "http://t/3/1/5.jpg"},
      {"http://t/{z}/{x}/{-y}", 0, 0, 0, "http://t/0/0/0"},
      {"http://t/{-y}/{y}?z={z}&x={x}&again={z}", 2, 3, 0, "http://t/3/0?z=2&x=3&again=2"},
      {"http://{s}.t/{z}/{x}/{y}{", 1, 1, 1, "http://{s}.t/1/1/1{"},
      {"http://t/{z}/{x}/{y}", 20, 1048575, 1048575, "http://t/20/1048575/1048575"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTileUrl(c.urlTemplate, c.z, c.x, c.y), c.url) << c.urlTemplate;
  }
}

TEST(MapSourceTest, UrlHost) {
  EXPECT_EQ(UrlHost("https://tile.openstreetmap.org/{z}/{x}/{y}.png"), "tile.openstreetmap.org");
  EXPECT_EQ(UrlHost("http://127.0.0.1:8080/{z}"), "127.0.0.1");
  EXPECT_EQ(UrlHost("http://user:secret@tiles.example?x=1"), "tiles.example");
  EXPECT_EQ(UrlHost("https://host"), "host");
  EXPECT_EQ(UrlHost("no url"), "no url");
}

TEST(MapSourcesFileTest, ReadsGoodSources) {
  const std::string text =
      "\xEF\xBB\xBF# my maps\r\n"
      "[OpenTopoMap]\r\n"
      "url = https://tile.opentopomap.org/{z}/{x}/{y}.png\r\n"
      "min-zoom = 2\r\n"
      "max-zoom=17\r\n"
      "tile-size = 512\r\n"
      "attribution = \xC2\xA9 OpenStreetMap contributors, SRTM | \xC2\xA9 OpenTopoMap\r\n"
      "header = Referer: https://quillon.example/\r\n"
      "header = X-Api-Key:  k=1  \r\n"
      "\n"
      "; a TMS server\n"
      "  [ Local TMS ]  \n"
      "  url=http://localhost/tms/{z}/{x}/{-y}.png  \n";
  const MapSourcesFile file = ParseMapSources(text, {"None", "OpenStreetMap"});
  EXPECT_TRUE(file.errors.empty()) << DescribeError("f", file.errors.front());
  ASSERT_EQ(file.sources.size(), 2u);
  const MapSource& topo = file.sources[0];
  EXPECT_EQ(topo.name, "OpenTopoMap");
  EXPECT_EQ(topo.urlTemplate, "https://tile.opentopomap.org/{z}/{x}/{y}.png");
  EXPECT_EQ(topo.minZoom, 2);
  EXPECT_EQ(topo.maxZoom, 17);
  EXPECT_EQ(topo.tileSize, 512);
  EXPECT_EQ(topo.attribution, "\xC2\xA9 OpenStreetMap contributors, SRTM | \xC2\xA9 OpenTopoMap");
  const std::vector<std::pair<std::string, std::string>> headers = {{"Referer", "https://quillon.example/"},
                                                                    {"X-Api-Key", "k=1"}};
  EXPECT_EQ(topo.headers, headers);
  const MapSource& tms = file.sources[1];
  EXPECT_EQ(tms.name, "Local TMS");
  EXPECT_EQ(tms.urlTemplate, "http://localhost/tms/{z}/{x}/{-y}.png");
  EXPECT_EQ(tms.minZoom, 0);
  EXPECT_EQ(tms.maxZoom, 19);
  EXPECT_EQ(tms.tileSize, 256);
  EXPECT_TRUE(tms.headers.empty());
}

TEST(MapSourcesFileTest, ReportsEachBadLineAndKeepsTheRest) {
  const char* const kGood = "[Good]\nurl = http://g/{z}/{x}/{y}\n";
  struct Case {
    const char* text;
    int line;
    const char* message;
    std::vector<std::string> kept;
  } const cases[] = {
      {"[A]\nurl http://a/{z}/{x}/{y}\n", 2, "expected \"key = value\" or \"[name]\"", {}},
      {"[A]\nurl = http://a/{z}/{x}/{y}\ncolour = red\n", 3, "unknown key \"colour\"", {"A"}},
      {"[A]\nurl = http://a/{z}/{x}/{y}\nmax-zoom = 31\n", 3, "max-zoom must be a whole number from 0 to 30", {}},
      {"[A]\nurl = http://a/{z}/{x}/{y}\nmin-zoom = two\n", 3, "min-zoom must be a whole number from 0 to 30", {}},
      {"[A]\nurl = http://a/{z}/{x}/{y}\nmin-zoom = -1\n", 3, "min-zoom must be a whole number from 0 to 30", {}},
      {"[A]\nurl = http://a/{z}/{x}/{y}\ntile-size = 300\n", 3, "tile-size must be 256 or 512", {}},
      {"[A]\nurl = ftp://a/{z}/{x}/{y}\n", 2, "url must start with http:// or https://", {}},
      {"[A]\nurl = http://a/{z}/{x}.png\n", 2, "url must contain {z}, {x} and {y} or {-y}", {}},
      {"[A]\nurl = http://a/{z}/{x}/{y} extra\n", 2, "url must not contain spaces", {}},
      {"[A]\nmax-zoom = 5\n", 1, "source \"A\" has no url; it is left out", {}},
      {"[A]\nurl = http://a/{z}/{x}/{y}\nmin-zoom = 9\nmax-zoom = 3\n", 1,
       "source \"A\" has min-zoom above max-zoom; it is left out", {}},
      {"[openstreetmap]\nurl = http://a/{z}/{x}/{y}\n", 1, "a source named \"OpenStreetMap\" exists already", {}},
      {"[Good]\nurl = http://a/{z}/{x}/{y}\n", 1, "a source named \"Good\" exists already", {"Good"}},
      {"[ ]\nurl = http://a/{z}/{x}/{y}\n", 1, "empty source name", {}},
      {"[A\nurl = http://a/{z}/{x}/{y}\n", 1, "a section name must end with ]", {}},
      {"[A]\nurl = http://a/{z}/{x}/{y}\nheader = NoColon\n", 3, "header must be \"Name: value\"", {"A"}},
      {"[A]\nurl = http://a/{z}/{x}/{y}\nheader = User-Agent: x\n", 3, "the User-Agent header is Quillon's own", {"A"}},
      {"[A]\nurl = http://a/{z}/{x}/{y}\nattribution = a\x01z\n", 3, "control characters in the attribution", {"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A good source before each case shows that one bad source spoils no other.
    const MapSourcesFile file = ParseMapSources(std::string(kGood) + c.text, {"None", "OpenStreetMap"});
    ASSERT_FALSE(file.errors.empty());
    EXPECT_EQ(file.errors.front().line, c.line + 2);
    EXPECT_EQ(file.errors.front().message, c.message);
    std::vector<std::string> names;
    for (const MapSource& source : file.sources) names.push_back(source.name);
    std::vector<std::string> expected = {"Good"};
    for (const std::string& name : c.kept) {
      if (name != "Good") expected.push_back(name);
    }
    EXPECT_EQ(names, expected);
  }
}

TEST(MapSourcesFileTest, BinaryGarbageGivesErrorsNotACrash) {
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
  garbage += "\n[\n]\n=\n[x]\n=\n";
  const MapSourcesFile file = ParseMapSources(garbage);
  EXPECT_TRUE(file.sources.empty());
  EXPECT_FALSE(file.errors.empty());

  const MapSourcesFile headless = ParseMapSources("# maps\nurl = http://a/{z}/{x}/{y}\n");
  EXPECT_TRUE(headless.sources.empty());
  ASSERT_EQ(headless.errors.size(), 1u);
  EXPECT_EQ(headless.errors[0].line, 2);
  EXPECT_EQ(headless.errors[0].message, "a key before the first [name] section");
  EXPECT_EQ(DescribeError("map-sources.ini", {12, "unknown key \"colour\""}),
            "map-sources.ini:12: unknown key \"colour\"");
  EXPECT_EQ(DescribeError("map-sources.ini", {0, "the file cannot be read"}),
            "map-sources.ini: the file cannot be read");
}

TEST(MapSourcesFileTest, LoadsBuiltInsAndTheUsersFile) {
  testing::TempFolder folder;
  const std::string path = Utf8Text(folder.Path() / "map-sources.ini");

  MapSourcesFile loaded = LoadMapSources(path);
  EXPECT_TRUE(loaded.errors.empty()) << "a missing file is no error";
  ASSERT_EQ(loaded.sources.size(), 2u);

  std::ofstream(Utf8Path(path)) << "[Mine]\nurl = https://m/{z}/{x}/{y}.png\n[None]\nurl = https://n/{z}/{x}/{y}\n";
  loaded = LoadMapSources(path);
  ASSERT_EQ(loaded.sources.size(), 3u);
  EXPECT_EQ(loaded.sources[2].name, "Mine");
  ASSERT_EQ(loaded.errors.size(), 1u);
  EXPECT_EQ(DescribeError("map-sources.ini", loaded.errors[0]),
            "map-sources.ini:3: a source named \"None\" exists already");

  std::filesystem::remove(Utf8Path(path));
  std::filesystem::create_directory(Utf8Path(path));
  loaded = LoadMapSources(path);
  EXPECT_EQ(loaded.sources.size(), 2u);
  ASSERT_EQ(loaded.errors.size(), 1u);
  EXPECT_EQ(loaded.errors[0].line, 0);
}

}  // namespace
}  // namespace quillon
