// A file that cannot be read as an embryo or ancestor file. The kind lets the desktop pick its
// message; the text names the file and what is wrong with it.
#pragma once

#include "model/TextError.h"

class EmbryoFileError : public TextError {
public:
    enum class Kind { NotFound, InvalidFile };

    EmbryoFileError(Kind kind, const std::string& message) : TextError(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};
