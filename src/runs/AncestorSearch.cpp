/*
 * Walks a folder tree depth first and writes the path of a matching entry into the caller's
 * string. folder() checks a folder's identity and keeps it on a stack while search() lists it, and
 * search() calls folder() for each subdirectory, so the two recurse through each other.
 */
#include "runs/AncestorSearch.h"

#include "model/StatusSink.h"

#include <dirent.h>
#include <sys/stat.h>

#include <utility>
#include <vector>

namespace {
using FolderIdentity = std::pair<dev_t, ino_t>;

class Search {
public:
    Search(const std::string& name, std::string& foundPath, StatusSink* status)
        : name_(name), foundPath_(foundPath), status_(status)
    {
    }

    void folder(const std::string& path)
    {
        // stat follows symbolic links, so a link back to an open folder yields that folder's own
        // device and inode pair. Comparing paths would miss it and recurse without end.
        struct stat info;
        if (::stat(path.c_str(), &info) != 0)
            return announce(path);
        const FolderIdentity identity{info.st_dev, info.st_ino};
        for (const FolderIdentity& open : inside_)
            if (open == identity)
                return;
        // Popped after the listing, so the stack holds just the current branch; a folder reached
        // again from a sibling branch is searched again.
        inside_.push_back(identity);
        search(path);
        inside_.pop_back();
    }

private:
    void announce(const std::string& path)
    {
        if (status_)
            status_->showStatus("searching " + path + " ...");
    }

    void search(const std::string& path)
    {
        DIR* listing = ::opendir(path.c_str());
        announce(path);
        if (!listing)
            return;
        while (const dirent* entry = ::readdir(listing)) {
            const std::string entryName = entry->d_name;
            if (entryName == "." || entryName == "..")
                continue;
            std::string entryPath = path;
            entryPath += '/';
            entryPath += entryName;
            struct stat info;
            // The descent comes before the name test, so a directory that itself bears the name
            // overwrites a match found inside it.
            if (::stat(entryPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                folder(entryPath);
            if (entryName == name_) {
                foundPath_ = entryPath;
                break;
            }
        }
        ::closedir(listing);
    }

    const std::string& name_;
    std::string& foundPath_;
    StatusSink* status_;
    // The folders on the way from the starting folder to the one being listed.
    std::vector<FolderIdentity> inside_;
};
} // namespace

void findAncestorFile(const std::string& name, const std::string& folder, std::string& foundPath, StatusSink* status)
{
    Search(name, foundPath, status).folder(folder);
}
