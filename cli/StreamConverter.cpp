/*
 * Binds two file descriptors to the generic converter through lambdas that forward to the
 * descriptor helpers.
 */
#include "StreamConverter.h"

#include "FdIo.h"

StreamResult ConvertStream(int inFd, int outFd)
{
    return ConvertStream(
        [inFd](char *buffer, std::size_t capacity) { return ReadSome(inFd, buffer, capacity); },
        [outFd](std::string_view bytes) { return WriteAll(outFd, bytes); });
}
