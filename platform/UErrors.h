#pragma once

#include <stdexcept>
#include <string>

// A text that cannot be read as the number or value it should be. The message is
// the one the user sees ("The value "12a" is not a real number (#5000).").
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file or folder that cannot be read, written or created. The message names the file.
class EFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A document that is not what it claims to be (malformed XML, wrong root, bad version).
class EDocumentError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
