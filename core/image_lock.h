#pragma once
// Holds an image locked for the length of a scope, so that its addresses stay valid and
// the lock is given back on every way out.

#include "core/dibimage.h"

class ImageLock {
public:
    explicit ImageLock(DIBImage& image) : image_(image), locked_(image.Lock()) {}
    // A const image is locked as well: locking moves no pixel, it only fixes the addresses.
    explicit ImageLock(const DIBImage& image) : ImageLock(const_cast<DIBImage&>(image)) {}
    ~ImageLock() {
        if (locked_)
            image_.Unlock();
    }
    ImageLock(const ImageLock&) = delete;
    ImageLock& operator=(const ImageLock&) = delete;

    explicit operator bool() const { return locked_; }
    // Gives the lock back before the scope ends.
    void release() {
        if (locked_)
            image_.Unlock();
        locked_ = false;
    }

private:
    DIBImage& image_;
    bool locked_;
};
