/*
 * Builds the common responses, filling status, reason and headers on top of the struct's defaults
 * of 200 and "OK".
 */
#include "market/response.h"

#include <utility>

namespace market {

Response Response::Ok(std::string body, std::string content_type) {
  Response response;
  response.headers.emplace_back("Content-Type", std::move(content_type));
  response.body = std::move(body);
  return response;
}

Response Response::Redirect(std::string location) {
  Response response;
  response.status = 302;
  response.reason = "Found";
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

Response Response::MovedPermanently(std::string location) {
  // Keeps Redirect's Location header and changes only the status and reason.
  Response response = Redirect(std::move(location));
  response.status = 301;
  response.reason = "Moved Permanently";
  return response;
}

Response Response::NotFound() {
  Response response =
      Ok("<html><head><title>404 Not Found</title></head>"
         "<body><h1>404 Not Found</h1></body></html>",
         "text/html");
  response.status = 404;
  response.reason = "Not Found";
  return response;
}

std::size_t Response::ContentLength() const {
  // A repeat size is ignored when the body is empty: with body "" and repeat_body_to_size 1000,
  // the result is 0.
  return repeat_body_to_size != 0 && !body.empty() ? repeat_body_to_size : body.size();
}

}  // namespace market
