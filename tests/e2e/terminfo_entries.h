// Every terminfo entry's name in the directories every ncurses searches, for the tests that hold
// the program's own terminal code to ncurses' on the whole database.
#pragma once

#include <dirent.h>

#include <cstring>
#include <set>
#include <string>

inline std::set<std::string> terminfo_entry_names() {
    std::set<std::string> names;
    for (const char* root : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        DIR* top = opendir(root);
        if (top == nullptr) continue;
        while (const dirent* letter = readdir(top)) {
            if (letter->d_name[0] == '.' || std::strlen(letter->d_name) != 1) continue;
            DIR* inner = opendir((std::string(root) + "/" + letter->d_name).c_str());
            if (inner == nullptr) continue;
            while (const dirent* entry = readdir(inner))
                if (entry->d_name[0] != '.') names.insert(entry->d_name);
            closedir(inner);
        }
        closedir(top);
    }
    return names;
}
