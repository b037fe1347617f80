#include "collect/messages.h"

#include "common/encoding.h"

using namespace common::literals;

namespace collect::messages {

const std::string& NotAnItem() { return "  地址输入不正确，未识别到宝贝！\r\n"_gbk; }

const std::string& NotAShop() { return "  店铺地址输入不正确，未识别到宝贝！\r\n"_gbk; }

const std::string& NoShopItems() { return "  该店铺未识别到宝贝！\r\n"_gbk; }

const std::string& NotAList() { return "  分类地址输入不正确，未识别到宝贝！\r\n"_gbk; }

const std::string& EmptyListPage() { return "  店铺地址输入不正确，未识别到宝贝！1\r\n"_gbk; }

const std::string& NoListItems() { return "  该分类未识别到宝贝！\r\n"_gbk; }

const std::string& ItemPageNeedsVerification() { return "  宝贝页面需要验证，未添加！\r\n"_gbk; }

const std::string& ItemAlreadyListed() { return "  宝贝已在列表中，未添加！\r\n"_gbk; }

const std::string& ItemPriceOutOfRange() { return "  宝贝价格不在范围内，未添加！\r\n"_gbk; }

const std::string& ListNeedsVerification() { return "  宝贝列表需要验证，请稍后再试！\r\n"_gbk; }

const std::string& ItemPageDenied() { return "  宝贝页面访问被拒绝，未添加！\r\n"_gbk; }

const std::string& ListDenied() { return "  宝贝列表访问被拒绝，请稍后再试！\r\n"_gbk; }

const std::string& LoginRequired() { return "  需要登录：请先点击“登录”，登录后再添加\r\n"_gbk; }

namespace {

const std::string& FailureReason(net::FetchFailureKind kind) {
  using net::FetchFailureKind;
  switch (kind) {
    case FetchFailureKind::kRefused:
      return "连接被拒绝"_gbk;
    case FetchFailureKind::kUnknownHost:
      return "找不到主机"_gbk;
    case FetchFailureKind::kTimedOut:
      return "连接超时"_gbk;
    case FetchFailureKind::kTls:
      return "安全连接失败"_gbk;
    case FetchFailureKind::kTooManyRedirects:
      return "重定向次数过多"_gbk;
    case FetchFailureKind::kTruncated:
      return "连接中断"_gbk;
    default:
      return "网络错误"_gbk;
  }
}

}  // namespace

std::string NetworkFailure(std::string_view host, net::FetchFailureKind kind) {
  return "  网络连接失败："_gbk + std::string(host) + "（"_gbk + FailureReason(kind) + "）\r\n"_gbk;
}

const std::string& Cancelled() { return "  已取消添加。\r\n"_gbk; }

std::string ItemsFound(std::string_view count) {
  return "  共搜索到："_gbk + std::string(count) + " 个商品\r\n"_gbk;
}

std::string PageRange(std::string_view page_total) {
  const std::string total(page_total);
  return "  宝贝页码从第 1 页到第  "_gbk + total + "  页下载，总页码数是 "_gbk + total +
         " 页！\r\n"_gbk;
}

std::string PagesCapped(std::string_view page_total, int max_pages) {
  const std::string max = std::to_string(max_pages);
  return "  页数 "_gbk + std::string(page_total) + " 超过上限 "_gbk + max + "，只采集前 "_gbk +
         max + " 页\r\n"_gbk;
}

std::string ReadingPage(int thread, int page, int page_total) {
  return "  线程："_gbk + std::to_string(thread) + "  正在读取宝贝列表 第：  "_gbk +
         std::to_string(page) + " /" + std::to_string(page_total) + " 页\r\n"_gbk;
}

std::string PageRead(int thread, int rows) {
  return "  线程："_gbk + std::to_string(thread) + "  读取成功，成功提取了：  "_gbk +
         std::to_string(rows) + "  个宝贝\r\n"_gbk;
}

std::string ScanDone(int rows) {
  return "  宝贝下载完成 【共提取了：  "_gbk + std::to_string(rows) + "  个宝贝】\r\n"_gbk;
}

std::string PageNeedsVerification(int page) {
  return "  第 "_gbk + std::to_string(page) + " 页需要验证，稍后重试\r\n"_gbk;
}

std::string PageDenied(int page) {
  return "  第 "_gbk + std::to_string(page) + " 页访问被拒绝，稍后重试\r\n"_gbk;
}

std::string PageNotRead(int page) {
  return "  第 "_gbk + std::to_string(page) + " 页没有读取成功\r\n"_gbk;
}

std::string PageNotFetched(int page, net::FetchFailureKind kind) {
  return "  第 "_gbk + std::to_string(page) + " 页没有读取成功（"_gbk + FailureReason(kind) +
         "）\r\n"_gbk;
}

std::string PageBehindLogin(int page) {
  return "  第 "_gbk + std::to_string(page) + " 页没有读取成功（需要登录）\r\n"_gbk;
}

std::string PagesNotRead(int pages) {
  return "  共有 "_gbk + std::to_string(pages) + " 页没有读取成功\r\n"_gbk;
}

std::string DuplicatesSkipped(int rows) {
  return "  跳过重复宝贝 "_gbk + std::to_string(rows) + " 个\r\n"_gbk;
}

std::string OutOfRangeSkipped(int rows) {
  return "  跳过价格不在范围内的宝贝 "_gbk + std::to_string(rows) + " 个\r\n"_gbk;
}

}  // namespace collect::messages
