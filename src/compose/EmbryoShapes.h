// Where texture synthesis and scene composition get the shapes of embryo files: each file read
// for display and built without per-cell material, so the scene's own material colours it.
#pragma once

#include <map>
#include <memory>
#include <string>

class SoSeparator;
class embryos;

class EmbryoShapes {
public:
    virtual ~EmbryoShapes() = default;
    // A new "shapenode" separator of the embryo in the file. The caller adds it to a graph,
    // or holds a reference on it, before asking for the next shape. Raises the display reader's error.
    virtual SoSeparator* shapeOf(const std::string& path) = 0;
};

// Reads the file again for every shape: a fresh embryo object each time, deleted once its shape
// is built. The reference the cached source is compared against.
class FreshEmbryoShapes : public EmbryoShapes {
public:
    SoSeparator* shapeOf(const std::string& path) override;
};

// Reads each distinct file once and builds every later shape of it from the arrays already read:
// a composition asks for some 440 shapes, most of them of the same few dozen files. A file that
// could not be read is tried again when it is asked for again.
class CachedEmbryoShapes : public EmbryoShapes {
public:
    CachedEmbryoShapes();
    ~CachedEmbryoShapes() override;
    SoSeparator* shapeOf(const std::string& path) override;
    // Distinct files read so far.
    std::size_t filesRead() const { return read_.size(); }

private:
    std::map<std::string, std::unique_ptr<embryos>> read_;
};
