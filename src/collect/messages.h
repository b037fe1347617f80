#pragma once

#include <string>
#include <string_view>

#include "net/fetch_result.h"

// The collection's log lines (GBK, each ending with "\r\n").
namespace collect::messages {

// "  地址输入不正确，未识别到宝贝！": the single-item address shows no item.
const std::string& NotAnItem();
// "  店铺地址输入不正确，未识别到宝贝！": the address names no shop, or its page is empty.
const std::string& NotAShop();
// "  该店铺未识别到宝贝！": the shop's first page gives no page total.
const std::string& NoShopItems();
// "  分类地址输入不正确，未识别到宝贝！": the category address has no list key.
const std::string& NotAList();
// "  店铺地址输入不正确，未识别到宝贝！1": the category's first page is empty.
const std::string& EmptyListPage();
// "  该分类未识别到宝贝！": the category's first page gives no page total.
const std::string& NoListItems();
// "  宝贝页面需要验证，未添加！": the item page is a verification page.
const std::string& ItemPageNeedsVerification();
// "  宝贝已在列表中，未添加！": the typed item's ID is listed and the rules drop duplicates.
const std::string& ItemAlreadyListed();
// "  宝贝价格不在范围内，未添加！": the item page's price is outside the rules' bounds.
const std::string& ItemPriceOutOfRange();
// "  宝贝列表需要验证，请稍后再试！": the shop's or category's first page is a
// verification page.
const std::string& ListNeedsVerification();
// "  宝贝页面访问被拒绝，未添加！": the marketplace refused the item page.
const std::string& ItemPageDenied();
// "  宝贝列表访问被拒绝，请稍后再试！": it refused the first result page.
const std::string& ListDenied();
// "  需要登录：请先点击“登录”，登录后再添加": the marketplace shows its sign-in
// page instead; asking again without signing in gets the same.
const std::string& LoginRequired();

// "  网络连接失败：HOST（REASON）": the item page or first result page could not
// be fetched from HOST; REASON says why in a few words.
std::string NetworkFailure(std::string_view host, net::FetchFailureKind kind);
// "  已取消添加。": the fetch of the item page or first result page was cancelled.
const std::string& Cancelled();

// "  共搜索到：N 个商品", N as the first page writes it.
std::string ItemsFound(std::string_view count);
// "  宝贝页码从第 1 页到第  T  页下载，总页码数是 T 页！", T as the page writes it.
std::string PageRange(std::string_view page_total);
// "  页数 T 超过上限 M，只采集前 M 页": the page total T, as the page writes it,
// is more than the scan takes.
std::string PagesCapped(std::string_view page_total, int max_pages);

// "  线程：w  正在读取宝贝列表 第：  p /T 页": thread w fetched page p.
std::string ReadingPage(int thread, int page, int page_total);
// "  线程：w  读取成功，成功提取了：  N  个宝贝": the list now holds N rows.
std::string PageRead(int thread, int rows);
// "  宝贝下载完成 【共提取了：  N  个宝贝】": every page is taken.
std::string ScanDone(int rows);

// "  第 p 页需要验证，稍后重试": page p is a verification page; it is asked for again.
std::string PageNeedsVerification(int page);
// "  第 p 页访问被拒绝，稍后重试": page p was refused; it is asked for again.
std::string PageDenied(int page);
// "  第 p 页没有读取成功": page p stayed a verification or refused page through
// every retry.
std::string PageNotRead(int page);
// "  第 p 页没有读取成功（REASON）": page p could not be fetched, REASON as in
// NetworkFailure.
std::string PageNotFetched(int page, net::FetchFailureKind kind);
// "  第 p 页没有读取成功（需要登录）": page p showed the sign-in page.
std::string PageBehindLogin(int page);
// "  共有 N 页没有读取成功": after the scan's completion line, when pages failed.
std::string PagesNotRead(int pages);

// "  跳过重复宝贝 N 个": after the scan's last lines, when the rules left out
// N rows as already listed.
std::string DuplicatesSkipped(int rows);
// "  跳过价格不在范围内的宝贝 N 个": likewise for rows whose price is outside the bounds.
std::string OutOfRangeSkipped(int rows);

}  // namespace collect::messages
