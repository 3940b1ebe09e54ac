// What the export writers share and keep to themselves: a temporary file
// beside the one asked for, renamed over it on success and removed on failure;
// and libgd palette images of the 16 colours filled from a ScreenPicture.
#pragma once

#include <cstddef>
#include <string>

#include "export/picture.hpp"

struct gdImageStruct;

// Creates a new temporary file in path's directory; gives 0 and its fd and
// name, or an errno value.
int create_temp_beside(const std::string& path, std::string& temp_path, int& fd);
// Writes all the bytes; 0 or an errno value.
int write_all(int fd, const void* bytes, std::size_t size);
// Closes the temporary file and renames it to path; on any failure removes it.
int commit_temp(int fd, const std::string& temp_path, const std::string& path);
// Renames the (closed) temporary file to path; on failure removes it.
int rename_temp(const std::string& temp_path, const std::string& path);
// Closes (fd -1: already closed) and removes a temporary file after a failure.
void discard_temp(int fd, const std::string& temp_path);

// A palette image of the 16 colours (index = colour); null when out of memory.
gdImageStruct* new_picture_image(int width, int height);
// Copies the picture's pixels into an image of the same width.
void fill_picture_image(gdImageStruct* image, const ScreenPicture& picture);
// True when two images of the same size have the same pixels.
bool same_picture_images(const gdImageStruct* a, const gdImageStruct* b);
