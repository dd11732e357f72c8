#include "model/StringConverter.h"

#include <sstream>

std::string StringConverter::toString(int value, unsigned short width, char fill, unsigned flags) {
    std::ostringstream stream;
    stream.width(width);
    stream.fill(fill);
    stream.setf(static_cast<std::ios_base::fmtflags>(flags));
    stream << value;
    return stream.str();
}
