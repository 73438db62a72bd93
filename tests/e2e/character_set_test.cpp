// The screen's character set is the C library's answer, whether or not the locale was loaded to
// get it: for each setting of the locale's variables, the same as setlocale and nl_langinfo say.
#include <gtest/gtest.h>

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/character_set.h"

namespace {

// The three variables that choose the character type locale, strongest first: LC_ALL beats
// LC_CTYPE, which beats LANG. A null member means unset and an empty string means set but empty,
// two cases the test keeps apart.
struct Variables {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
};

void set(const char* name, const char* value) {
    if (value == nullptr)
        unsetenv(name);
    else
        setenv(name, value, 1);
}

// Asks the C library by loading the locale the environment names. Where that locale is not
// installed setlocale changes nothing, so the codeset read is that of the locale in force before
// the call.
bool c_library_says_utf8() {
    std::setlocale(LC_CTYPE, "");
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

TEST(CharacterSet, TheCLibrarysAnswerForEachSettingOfTheLocale) {
    const Variables cases[] = {
        {nullptr, nullptr, nullptr},      {nullptr, nullptr, ""},           {nullptr, nullptr, "C"},
        {nullptr, nullptr, "POSIX"},      {nullptr, nullptr, "C.UTF-8"},    {nullptr, nullptr, "C.utf8"},
        {nullptr, nullptr, "C.UTF-8@x"},  {nullptr, nullptr, "xx_YY.UTF-8"}, {nullptr, nullptr, "de_DE"},
        {"C", nullptr, "C.UTF-8"},        {"", "C.UTF-8", "C"},            {nullptr, "C", "C.UTF-8"},
        {nullptr, nullptr, "../C.utf8"},  {nullptr, nullptr, "C.ISO-8859-1"},
    };
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
    // Copies, because setenv and unsetenv may invalidate what getenv returned. After the loop the
    // saved pointers are only tested for null, to tell an unset variable from an empty one.
    const std::string kept[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    bool some_utf8 = false;
    for (const Variables& v : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (v.lc_all ? v.lc_all : "(unset)") + " LC_CTYPE=" +
                     (v.lc_ctype ? v.lc_ctype : "(unset)") + " LANG=" + (v.lang ? v.lang : "(unset)"));
        set("LC_ALL", v.lc_all);
        set("LC_CTYPE", v.lc_ctype);
        set("LANG", v.lang);
        const bool ours = platform::locale_is_utf8();
        // Whatever locale_is_utf8 left loaded must go first, or a failed setlocale in
        // c_library_says_utf8 would report that locale instead of "C".
        std::setlocale(LC_CTYPE, "C");
        EXPECT_EQ(ours, c_library_says_utf8());
        some_utf8 = some_utf8 || ours;
    }
    set("LC_ALL", saved[0] ? kept[0].c_str() : nullptr);
    set("LC_CTYPE", saved[1] ? kept[1].c_str() : nullptr);
    set("LANG", saved[2] ? kept[2].c_str() : nullptr);
    if (!some_utf8) GTEST_SKIP() << "no UTF-8 locale installed: only the C locale's answers were compared";
}

}  // namespace
