#include "sync/SupabaseConfig.h"

#include <gtest/gtest.h>

namespace tallowby {

namespace {

QString refusal(const QString &url, const QString &key = QStringLiteral("a.b.c")) {
    const auto config = SupabaseConfig::parsed(url, key);
    const auto *reason = std::get_if<QString>(&config);
    return reason ? *reason : QString();
}

} // namespace

TEST(SupabaseConfigTest, TakesASecureServerOrThisMachine) {
    for (const char *url :
         {"https://abc.supabase.co", "https://notes.example.org:8443", "https://abc.supabase.co/",
          "http://127.0.0.1:54321", "http://localhost:54321", "http://[::1]:54321", "http://127.8.8.8"}) {
        EXPECT_EQ(refusal(QLatin1StringView(url)), QString()) << url;
    }
    const auto config =
        SupabaseConfig::parsed(QStringLiteral("https://abc.supabase.co/"), QStringLiteral("sb_publishable_x"));
    EXPECT_EQ(std::get<SupabaseConfig>(config).projectURL, QUrl(QStringLiteral("https://abc.supabase.co")));
    EXPECT_EQ(std::get<SupabaseConfig>(config).anonymousKey, "sb_publishable_x");
}

TEST(SupabaseConfigTest, SaysInOneLineWhatItCannotUse) {
    for (const char *url :
         {"", "abc.supabase.co", "http://abc.supabase.co", "http://localhost.example.org", "ftp://127.0.0.1",
          "https://abc.supabase.co/rest/v1", "https://abc.supabase.co?x=1", "https://abc.supabase.co#x",
          "https://me:secret@abc.supabase.co", "https://", "http://10.0.0.1", "https://a b"}) {
        const QString reason = refusal(QLatin1StringView(url));
        EXPECT_TRUE(reason.startsWith(u"TALLOWBY_SUPABASE_URL ")) << url << ": " << qPrintable(reason);
        EXPECT_FALSE(reason.contains(u'\n') || reason.contains(u"secret"));
    }
    for (const char *key : {"", "two words", "line\nbreak", "schl\xfcssel", "sb_secret_abcdef"}) {
        const QString reason = refusal(QStringLiteral("https://abc.supabase.co"), QString::fromLatin1(key));
        EXPECT_TRUE(reason.startsWith(u"TALLOWBY_SUPABASE_ANON_KEY ")) << key;
        EXPECT_FALSE(reason.contains(u"abcdef"));
    }
}

} // namespace tallowby
