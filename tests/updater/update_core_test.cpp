// The updater's platform-free core: the safe-path check, the XML reader and
// writer, the documents, version texts and cache names.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "sys_safe_path.h"
#include "update_documents.h"
#include "update_xml.h"

namespace {

// UTF-8 to code page 936 through glibc's own tables, as Windows does it.
std::optional<std::string> ToGbk(const std::string& utf8) {
  iconv_t cd = iconv_open("CP936", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

const std::string kGbkZhong = "\xD6\xD0";  // 中 in code page 936

TEST(SafePath, AcceptsOnlyRelativePathsInsideTheFolder) {
  struct Case {
    std::string path;
    bool safe;
  } cases[] = {
      {"Resource\\a.png", true},
      {"Tavenor.exe", true},
      {"a/b/c.txt", true},
      {"Updata.txt", true},
      {"sub\\Updata\\x", true},
      {"\xB1\xED.txt", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a\\..\\..\\x", false},
      {"a/../x", false},
      {"a\\.\\x", false},
      {"a\\\\b", false},
      {"a\\", false},
      {"C:x", false},
      {"C:\\x", false},
      {"\\x", false},
      {"/x", false},
      {"\\\\server\\share\\x", false},
      {"a:b", false},
      {"a*b", false},
      {"a?b", false},
      {"Updata\\x", false},
      {"updata/x", false},
      {"UPDATA", false},
      {std::string("a\x01") + "b", false},
      {"a\tb", false},
      {"a\x7f", false},
      {"Updata.\\Vendralist.dat", false},
      {"Updata \\x", false},
      {".. \\x", false},
      {"...\\x", false},
      {"a.\\b", false},
      {"a.b\\c .txt", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sys_IsSafeRelativePath(c.path), c.safe) << c.path;
  }
}

TEST(Xml, ReadsUtf8WithAndWithoutMarkAndGbkIntoCodePage936) {
  const std::string bodies[] = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><r><a n=\"\xE4\xB8\xAD\">\xE4\xB8\xAD</a></r>",
      "\xEF\xBB\xBF<r><a n=\"\xE4\xB8\xAD\">\xE4\xB8\xAD</a></r>",
      "<?xml version=\"1.0\" encoding=\"GBK\"?><r><a n=\"" + kGbkZhong + "\">" + kGbkZhong +
          "</a></r>",
      "<?xml version='1.0' encoding='gb2312'?>\r\n<r>\r\n\t<a n='" + kGbkZhong + "'>" + kGbkZhong +
          "</a>\r\n</r>",
      "<?xml version=\"1.0\" encoding=\"gb18030\"?><r><a n=\"&#x4E2D;\">&#20013;</a></r>",
  };
  for (const std::string& body : bodies) {
    std::optional<XmlElement> root = Xml_Parse(body, ToGbk);
    ASSERT_TRUE(root) << body;
    const XmlElement* a = Xml_Find(*root, "@1/@1");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text, kGbkZhong);
    ASSERT_NE(a->Attribute("n"), nullptr);
    EXPECT_EQ(*a->Attribute("n"), kGbkZhong);
  }
}

TEST(Xml, PositionPathsEntitiesAndComments) {
  std::optional<XmlElement> root = Xml_Parse(
      "<?xml version=\"1.0\"?><!-- c --><r><x/><y>1</y><z><p/><q v=\"&lt;&amp;&quot;&apos;&gt;\""
      ">a&amp;b&#65;<![CDATA[<c>]]></q></z></r><!-- end -->",
      ToGbk);
  ASSERT_TRUE(root);
  EXPECT_EQ(Xml_Find(*root, "@1"), &*root);
  EXPECT_EQ(Xml_Find(*root, "@1/@2")->text, "1");
  const XmlElement* q = Xml_Find(*root, "@1/@3/@2");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->text, "a&bA<c>");
  EXPECT_EQ(*q->Attribute("v"), "<&\"'>");
  for (const char* missing : {"@2", "@1/@4", "@1/@3/@3", "@1/@0", "", "@1/", "1", "@1/@x"}) {
    EXPECT_EQ(Xml_Find(*root, missing), nullptr) << missing;
  }
}

TEST(Xml, RefusesWhatIsNotAWholePlainDocument) {
  const std::string refused[] = {
      "",
      "not xml at all",
      "<html><body>404 Not Found</body>",
      "<r><a>text</a>",
      "<r><a>text</b></r>",
      "<r/><r/>",
      "<r/>trailing",
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>",
      "<!DOCTYPE r><r/>",
      "<r>&nbsp;</r>",
      "<r>&#0;</r>",
      "<r a=\"1\" a=\"2\"/>",
      "<r a=\"<\"/>",
      "<r>\xC3</r>",
      "<?xml version=\"1.0\" encoding=\"utf-16\"?><r/>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xD6\xD0</r>",
      "<r><a",
  };
  for (const std::string& body : refused) {
    EXPECT_FALSE(Xml_Parse(body, ToGbk)) << body;
  }
  // Deep nesting ends in a refusal, not in a stack overflow.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(Xml_Parse(deep, ToGbk));
}

TEST(PendingList, WritesTheListByteForByteAndReadsItBack) {
  UpdatePendingList list{
      "1.0.14.1",
      "Tavenor.exe",
      {{"Tavenor.exe", "0123456789ABCDEF0123456789abcdef"},
       {"Resource\\" + kGbkZhong + "&.png", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}}};
  const std::string golden =
      "<?xml version=\"1.0\" encoding=\"gb18030\"?>\r\n"
      "<Updata>\r\n"
      "\t<Version>1.0.14.1</Version>\r\n"
      "\t<Exe>Tavenor.exe</Exe>\r\n"
      "\t<FileList>\r\n"
      "\t\t<File Hash=\"0123456789ABCDEF0123456789abcdef\" Name=\"Tavenor.exe\"/>\r\n"
      "\t\t<File Hash=\"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\" Name=\"Resource\\" +
      kGbkZhong +
      "&amp;.png\"/>\r\n"
      "\t</FileList>\r\n"
      "</Updata>";
  std::string text = Update_WritePendingListText(list);
  EXPECT_EQ(text, golden);
  std::optional<UpdatePendingList> back = Update_ReadPendingListText(text, ToGbk);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->version, list.version);
  EXPECT_EQ(back->exe, list.exe);
  ASSERT_EQ(back->files.size(), 2u);
  EXPECT_EQ(back->files[1].name, list.files[1].name);
  EXPECT_EQ(back->files[1].hash, list.files[1].hash);
  // A list that names a path outside the folder is refused as a whole.
  list.files[1].name = "..\\evil.exe";
  EXPECT_FALSE(Update_ReadPendingListText(Update_WritePendingListText(list), ToGbk));
}

TEST(Documents, VersionDocumentNeedsAVersionAndASafeProgramName) {
  std::optional<UpdateVersionInfo> info =
      Update_ReadVersionDocument("<v><a> 1.0.14.1 </a><b>Tavenor.exe</b><c>notes</c></v>", ToGbk);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->version, " 1.0.14.1 ");
  EXPECT_EQ(info->exe, "Tavenor.exe");
  EXPECT_EQ(info->notes, "notes");
  for (const char* bad : {"<v><a>1.0</a></v>", "<v><a>1.0 beta</a><b>T.exe</b></v>",
                          "<v><a></a><b>T.exe</b></v>", "<v><a>1..0</a><b>T.exe</b></v>",
                          "<v><a>1.0</a><b>..\\T.exe</b></v>", "<v><a>1.0</a><b>C:\\x.exe</b></v>",
                          "<html><head><title>Error</title></head><body>x</body></html>"}) {
    EXPECT_FALSE(Update_ReadVersionDocument(bad, ToGbk)) << bad;
  }
}

TEST(Documents, FileListFailsWholeOnOneBadEntry) {
  const std::string good = "<l><f Name=\"a.txt\" Hash=\"0123456789abcdef0123456789ABCDEF\"/>";
  std::optional<std::vector<UpdateFileEntry>> list = Update_ReadFileList(
      good + "<g Hash=\"00000000000000000000000000000000\" Name=\"b\\c\"/></l>", ToGbk);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[1].name, "b\\c");
  for (const char* tail :
       {"<f Name=\"..\\x\" Hash=\"0123456789abcdef0123456789ABCDEF\"/></l>",
        "<f Name=\"x\" Hash=\"0123456789abcdef0123456789ABCDE\"/></l>",
        "<f Name=\"x\" Hash=\"0123456789abcdef0123456789ABCDEG\"/></l>", "<f Name=\"x\"/></l>",
        "<f Name=\"Updata\\x\" Hash=\"0123456789abcdef0123456789ABCDEF\"/></l>"}) {
    EXPECT_FALSE(Update_ReadFileList(good + tail, ToGbk)) << tail;
  }
}

TEST(Versions, NewerByPartCountOrFirstDifferingNumber) {
  struct Case {
    const char* server;
    const char* local;
    bool newer;
  } cases[] = {
      {"1.0.14.1", "1.0.13.915", true},     {"1.0.13", "1.0.13.915", true},
      {"1.0.13.9", "1.0.13.915", false},    {"1.0.13.915 ", "1.0.13.915", false},
      {"1.0.13.915", "1.0.13.915", false},  {"", "1.0.13.915", false},
      {"1.0.013.915", "1.0.13.915", false}, {"2.0.0.0", "1.9.99.999", true},
      {"1.1.0.0", "1.0.99.0", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Update_IsVersionNewer(c.server, c.local), c.newer) << c.server;
  }
  for (const char* v : {"1.0.14.1", " 1.0 ", "7"}) EXPECT_TRUE(Update_IsVersionText(v)) << v;
  for (const char* v : {"", " ", "1.0a", ".1", "1.", "1. 0", "<html>"}) {
    EXPECT_FALSE(Update_IsVersionText(v)) << v;
  }
}

// The older updater compares the texts only: a difference in letter case
// alone is no update, any other difference is, where the numeric test of the
// newer updater would say otherwise.
TEST(Versions, OlderFormNewerWhenTextsDifferOtherThanInCase) {
  struct Case {
    const char* server;
    const char* local;
    bool textNewer;
    bool numericNewer;
  } cases[] = {
      {"1.0.14.1", "1.0.13.915", true, true},
      {"1.0.13.915", "1.0.13.915", false, false},
      {"1.0.14.1-Beta", "1.0.14.1-bETA", false, false},
      {"1.0.12", "1.0.13.915", true, true},        // fewer parts
      {"1.0.12.1", "1.0.13.915", true, false},     // a lower version
      {"1.0.13.915 ", "1.0.13.915", true, false},  // a trailing blank
      {"1.0.013.915", "1.0.13.915", true, false},  // another form of a number
      {"1.0.13.915", "", true, true},              // no local version recorded
      {"", "1.0.13.915", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Update_IsVersionTextNewer(c.server, c.local), c.textNewer)
        << '"' << c.server << "\" over \"" << c.local << '"';
    EXPECT_EQ(Update_IsVersionNewer(c.server, c.local), c.numericNewer)
        << '"' << c.server << "\" over \"" << c.local << '"';
  }
}

TEST(Names, CacheNamesAndHashComparison) {
  EXPECT_EQ(Update_CacheName("Resource\\a.png"), "5265736F757263655C612E706E67");
  EXPECT_EQ(Update_CacheName(kGbkZhong), "D6D0");
  EXPECT_EQ(Update_CacheName("vendra.exe"), "76656E6472612E657865");
  EXPECT_NE(Update_CacheName("vendra.exe"), Update_CacheName("Vendra.exe"));
  EXPECT_TRUE(
      Update_SameHash("0123456789abcdef0123456789ABCDEF", "0123456789ABCDEF0123456789abcdef"));
  EXPECT_FALSE(Update_SameHash("", ""));
  EXPECT_FALSE(Update_SameHash("00", "01"));
}

}  // namespace

#include "update_url.h"

namespace {

TEST(Url, HostPathAndPort) {
  struct Case {
    const char* url;
    const char* host;
    const char* hostWithPort;
    const char* path;
    unsigned port;
  } cases[] = {
      {"http://WWW.Example.COM:8080/a/b.xml?x=1&y=2", "www.example.com", "www.example.com:8080",
       "/a/b.xml?x=1&y=2", 8080},
      {"http://127.0.0.1", "127.0.0.1", "127.0.0.1", "/", 80},
      {"https://Update.Example.com/Tavenor/Vendra.xml", "update.example.com", "update.example.com",
       "/Tavenor/Vendra.xml", 443},
      {"HTTPS://h:8443/", "h", "h:8443", "/", 8443},
      {"h.example/x", "h.example", "h.example", "/x", 80},
      {"http://h:99999/", "h", "h:99999", "/", 0},
      {"http://h:8x/", "h", "h:8x", "/", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Update_UrlHost(c.url, false), c.host) << c.url;
    EXPECT_EQ(Update_UrlHost(c.url, true), c.hostWithPort) << c.url;
    EXPECT_EQ(Update_UrlPath(c.url), c.path) << c.url;
    EXPECT_EQ(Update_UrlPort(c.url), c.port) << c.url;
  }
  EXPECT_TRUE(Update_UrlIsSecure("HTTPS://x/"));
  EXPECT_FALSE(Update_UrlIsSecure("http://x/"));
}

TEST(Url, CompletesHeadersOnceAndRefusesOtherMethods) {
  const std::string url = "http://h/p";
  std::string get = *Update_CompleteHeaders("", url, "", "");
  EXPECT_NE(get.find("Accept: image/gif"), std::string::npos);
  EXPECT_NE(get.find("Referer: http://h/p\r\n"), std::string::npos);
  EXPECT_NE(get.find("Accept-Language: zh-cn\r\n"), std::string::npos);
  EXPECT_EQ(get.find("Content-"), std::string::npos);

  std::string own = *Update_CompleteHeaders("accept: text/xml\r\n", url, "get", "");
  EXPECT_EQ(own.find("Accept: image/gif"), std::string::npos);
  EXPECT_EQ(own.rfind("accept: text/xml\r\n", 0), 0u);

  std::string emptyPost = *Update_CompleteHeaders("", url, "post", "");
  EXPECT_EQ(emptyPost.find("Content-"), std::string::npos);
  std::string post = *Update_CompleteHeaders("", url, "POST", "a=1&b=2");
  EXPECT_NE(post.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_NE(post.find("Content-Length: 7\r\n"), std::string::npos);
  std::string typed = *Update_CompleteHeaders("content-type: text/plain\r\n", url, "POST", "x");
  EXPECT_EQ(typed.find("Content-Type: application"), std::string::npos);

  for (const char* method : {"PUT", "DELETE", "GETX"}) {
    EXPECT_FALSE(Update_CompleteHeaders("", url, method, "")) << method;
  }
}

TEST(Url, CookiesFromSetCookieLines) {
  auto cookies = Update_CookiesFromHeaders(
      "HTTP/1.1 200 OK\r\nSet-Cookie: sid=abc; path=/\r\nset-cookie: b=1=2\r\n"
      "Set-Cookie: novalue\r\nContent-Length: 3\r\n\r\n");
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0], std::make_pair(std::string("sid"), std::string("abc; path=/")));
  EXPECT_EQ(cookies[1], std::make_pair(std::string("b"), std::string("1=2")));
  EXPECT_TRUE(Update_CookiesFromHeaders("").empty());
}

}  // namespace
